#pragma once
// The store load that the project-load step table calls directly: the
// projection material, third step (0x812B / 0x812C / 0x812D; the done code
// also goes to the material editor, the proposal editor and the quick
// control panel). 1 loaded, -1 failed (also when the store does not exist).
namespace plxprojload {
int LoadProjectFiles();
}
