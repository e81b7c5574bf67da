// Which of a mesh file's axes points up, for every reader of mesh files:
// the importer's path (scene_meshes.h) and the fast readers (src/engine/readers).
#pragma once

namespace world3d {

// Y for most formats, Z for the 3D-printing ones (STL, 3MF, AMF); X only
// when a caller asks for it.
enum class UpAxis { X, Y, Z };

}  // namespace world3d
