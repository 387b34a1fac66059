// The program's pictures: its icon (a dial) and the pictures of the speed bars and close
// buttons, drawn by its own painter instead of looked up in a desktop theme. The strokes take the
// button text colour of the palette in use, so that a picture shows on a light palette and a
// dark one alike; each size and state is drawn once and kept.
#pragma once

#include <QIcon>

namespace ui {

enum class Picture { Open, Save, Cut, Copy, Paste, Print, EventList, Exit, Close };

QIcon pictureIcon(Picture picture);

// The dial of the program's icon, as share/icons/zeva.svg draws it for the desktop.
QIcon programIcon();

}  // namespace ui
