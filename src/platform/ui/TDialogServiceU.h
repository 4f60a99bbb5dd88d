#pragma once
// Installs the real message boxes and file dialogs of the window layer as
// the answerers of the message-box service.
namespace plxmsg {
void InstallWidgetDialogs();
}
