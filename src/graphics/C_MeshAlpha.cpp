#include "graphics/C_MeshAlpha.h"

void C_MeshAlpha::Draw() {}

void C_MeshAlpha::DrawInstance(int) {}
