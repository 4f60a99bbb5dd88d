#pragma once
// The load step of the key sign-in tasks (step 17 of the project load:
// 0x81CC / 0x81CD / 0x81CE, the done code also to the settings window, the
// sign-in control window, the proposal editor, the quick panel and the
// reports): the tasks, then every task's seats. 1 loaded, -1 failed (also
// when the store does not exist).
namespace plxsignload {
int LoadKeySignTasks();
}
