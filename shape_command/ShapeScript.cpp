#include "ShapeScript.h"

namespace shape {

// ExtendScript (ECMAScript 3) inside one single-quoted literal: the body holds no single quote,
// no backslash and no line break, so it needs no escaping. The ellipse is the one inscribed in
// the middle half of the solid: four vertices, top first, clockwise, with the tangents of a
// circle's quarter arcs (4/3 (sqrt 2 - 1) of the radius). "Path mode : " (303) goes to
// "Vertices & Tangents" before the mask is chosen (1): in "Vertices only" the effect writes its
// points back with straight segments and the ellipse would become a diamond. Errors are not caught:
// the command reads the run's error code, and the undo step holds whatever was added before it.
const char* const kShapeScript =
    "eval('(function () {"
    "var comp = app.project.activeItem;"
    "if (!(comp instanceof CompItem)) {return;}"
    "var installed = false;"
    "for (var i = 0; i < app.effects.length; i++) {"
    "if (app.effects[i].matchName == \"VYN Mask_Velmora\") {installed = true;break;}"
    "}"
    "if (!installed) {"
    "alert(\"Shape Velmora needs the effect Mask_Velmora, which is not installed. "
    "Nothing was changed.\");"
    "return;"
    "}"
    "var solid = comp.layers.addSolid([1, 1, 1], \"Shape Velmora\", comp.width, comp.height, "
    "comp.pixelAspect, comp.duration);"
    "var mask = solid.Masks.addProperty(\"ADBE Mask Atom\");"
    "var cx = comp.width / 2, cy = comp.height / 2, rx = comp.width / 4, ry = comp.height / 4;"
    "var k = 0.5522847498;"
    "var ellipse = new Shape();"
    "ellipse.vertices = [[cx, cy - ry], [cx + rx, cy], [cx, cy + ry], [cx - rx, cy]];"
    "ellipse.inTangents = [[-k * rx, 0], [0, -k * ry], [k * rx, 0], [0, k * ry]];"
    "ellipse.outTangents = [[k * rx, 0], [0, k * ry], [-k * rx, 0], [0, -k * ry]];"
    "ellipse.closed = true;"
    "mask.maskShape.setValue(ellipse);"
    "var fx = solid.Effects.addProperty(\"VYN Mask_Velmora\");"
    "fx.property(303).setValue(2);"
    "fx.property(1).setValue(mask.propertyIndex);"
    "})();');";

} // namespace shape
