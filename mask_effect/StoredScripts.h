// The stored scripts that "Mask Path" runs after its prefix (myComp, myLayer, myFX and myMask
// defined there), each a complete statement eval('...'); with its body escaped into the literal.
#pragma once

#include <string>

// "Mask -> Points" (myMask: the mask group). For each vertex k of the path, at most 100: "Point
// k" = the vertex, "In Tangent k" and "Out Tangent k" = the vertex plus the path's tangent
// vectors, in layer pixels. A path with keyframes gives the points one key at each of its key
// times (their earlier keys removed); a path without keys gives them plain values. Each point
// keeps the z it had at that time: a mask is flat, the depth is the user's.
const std::string& MaskToPointsScript();

// "Points -> Mask" (myMask: the path property). The inverse at the composition's current time:
// vertex = Point, tangents = In/Out Tangent - Point (x and y; z is not part of a path); vertices
// past the 100th and past the point count stay. A path with keyframes gets a key at that time.
// In 3D ("Mask dimension" 2) the script writes nothing: there the bake's camera projection, not
// the raw points, places the vertices, and the path already holds it.
const std::string& PointsToMaskScript();

// "eval('" + body + "');" with the body escaped for a single-quoted literal, so that any text
// stays one string and runs exactly as written.
std::string EvalWrapped(const std::string& body);
