#include "Scripts.h"

#include "NumConvert.h"

namespace velmora {

namespace {

constexpr const char* kFindComp =
    ";for (i = 1; i <= app.project.numItems; i++) {\t\t\t\t\t\t\t\t\t\t\t if (app.project.item(i) "
    "instanceof CompItem) {\t\t\t\t\t\t\t\t\t\t\t if (app.project.item(i).id == id) {myComp = "
    "app.project.item(i);break;}}};";
constexpr const char* kLayer = "myLayer = myComp.layer(";
constexpr const char* kRequestEffect = ");myFX = myLayer.Effects(";
constexpr const char* kResetEffect = ");myFX = myLayer.Effects.property(";
constexpr const char* kSetUpdate =
    ");if (myFX.property(307).value == 1 && myFX.enabled) {myFX.property(310).setValue(2);}";
constexpr const char* kSetAuto =
    ");if (myFX.property(307).value == 1 && myFX.enabled) {myFX.property(310).setValue(1);}";
constexpr const char* kEnd = "}catch(e){}";

std::string Compose(A_long compItemId, A_long layerNumber, const char* effectPiece,
                    A_long effectNumber, const char* setPiece) {
    std::string text = "try{myComp = app.project.activeItem;var id = ";
    text += numConvert(compItemId);
    text += kFindComp;
    text += kLayer;
    text += numConvert(layerNumber);
    text += effectPiece;
    text += numConvert(effectNumber);
    text += setPiece;
    text += kEnd;
    return text;
}

} // namespace

std::string RequestScript(A_long compItemId, A_long layerNumber, A_long effectNumber) {
    return Compose(compItemId, layerNumber, kRequestEffect, effectNumber, kSetUpdate);
}

std::string ResetScript(A_long compItemId, A_long layerNumber, A_long effectNumber,
                        bool keepUpdate) {
    return Compose(compItemId, layerNumber, kResetEffect, effectNumber,
                   keepUpdate ? kSetUpdate : kSetAuto);
}

// The dialog text keeps the word "trun" as users have always seen it.
const char* const kRenderCheckScript =
    "myComp = app.project.activeItem;if (myComp.numLayers) {    var layers = new Array();        "
    "for (l = 1; l <= myComp.numLayers; l++){            myLayer = myComp.layer(l);"
    "            if (myLayer.Effects) {                for (f = 1; f <= "
    "myLayer.Effects.numProperties; f++) {                    myFX = myLayer.Effects.property(f);"
    "                    if (myFX.matchName == 'VYN Mask_Velmora') {                        if "
    "(myFX.property(306).value != 3) {"
    "                            layers.push(myLayer.index);                            break;     "
    "                       }                        }                    }"
    "                }            }        var txt = \"You're about to render a composition using "
    "Mask Velmora\\n\";"
    "        txt += \"and some instances are rendering with Mask preview enabled.\\n\\n\";        "
    "txt += \"Do you want to trun the preview off for the following layers?\\n\\n\";"
    "        for (t = 0; t < layers.length; t++) {            txt += layers[t] + \": \" + "
    "myComp.layer(layers[t]).name + \"\\n\";            }"
    "\t\t\tvar conf = false;if (layers.length) {conf  = confirm(txt);}                if (conf) {  "
    "              for (t = 0; t < layers.length; t++) {"
    "                    myLayer = myComp.layer(layers[t]);                    for (f = 1; f <= "
    "myLayer.Effects.numProperties; f++) {"
    "                        myFX = myLayer.Effects.property(f);                        if "
    "(myFX.matchName == 'VYN Mask_Velmora') {"
    "                             if (myFX.property(306).value != 3) {                             "
    "       myFX.property(306).setValue(3);                                 }"
    "                            }                        }                    }            }      "
    "  }";

// Two changes from the text as first written. "if (myLayer.Effects)" before the loop over a
// layer's effects: without it a layer that has no effects group (a camera, a light, or any
// layer without effects here) throws, and the catch ends the whole update there. And only an
// enabled instance is set to "Update", as the idle pass's own scripts do: the reset script never
// touches a disabled one, so its "Update" would stay and every idle call would run the reset
// script again for nothing.
const char* const kUpdateAllScript =
    "try{\t\t\t\t\t\t\t\t\t\tfor (c = 0; c < app.project.numItems; c++) {\t\t\t\t\t\t\t\t\t\t\tif "
    "(app.project.item(c+1) instanceof CompItem) {"
    "\t\t\t\t\t\t\t\t\t\t\t\tmyComp = app.project.item(c+1);\t\t\t\t\t\t\t\t\t\t\t\tfor (l = 0; l "
    "< myComp.numLayers; l++) {"
    "\t\t\t\t\t\t\t\t\t\t\t\t\tmyLayer = myComp.layer(l+1);\t\t\t\t\t\t\t\t\t\t"
    "if (myLayer.Effects) for (f = 1; f <= myLayer.Effects.numProperties; f++) {"
    "\t\t\t\t\t\t\t\t\t\t\tmyFX = myLayer.Effects.property(f);\t\t\t\t\t\t\t\t\t\t\tif "
    "(myFX.matchName == \"VYN Mask_Velmora\") {"
    "\t\t\t\t\t\t\t\t\t\t\t\tif (myFX.property(307).value == 1 && myFX.enabled) "
    "{\t\t\t\t\t\t\t\t\t\t\t\t\tmyFX.property(310).setValue(2);\t\t\t\t\t\t\t\t\t\t\t\t\t}"
    "\t\t\t\t\t\t\t\t\t\t\t\t}"
    "\t\t\t\t\t\t\t\t\t\t\t}\t\t\t\t\t\t\t\t\t\t}\t\t\t\t\t\t\t\t\t}\t\t\t\t\t\t\t\t\t}"
    "\t\t\t\t\t\t\t\t\t\t}catch(e){}";

// Commands 2004 and 2051 run a stored script each. Ours are deliberately empty in effect: an
// anonymous function that returns the command's number, so they touch no project object, no
// global name and no dialog, whatever the host's state.
const char* const kCommand2004Script = "eval('(function () { return 2004; })();');";
const char* const kCommand2051Script = "eval('(function () { return 2051; })();');";

} // namespace velmora
