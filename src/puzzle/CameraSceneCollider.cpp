#include "puzzle/CameraSceneCollider.h"

// The four walls around the camera's view are built by the solid ground work of the rope puzzle,
// which fills this body.
void CameraSceneCollider::onCreate() {}
