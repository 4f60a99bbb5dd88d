#pragma once
// Puts the door display into the sign-in control window's door panel: the
// window redraws the display, or its lamps alone, on the door codes it gets
// and copies the bitmap into its panel on each paint. Called once by the
// program's entry after the door server was made.
namespace plxdoorsui {
void LinkSignControl();
}
