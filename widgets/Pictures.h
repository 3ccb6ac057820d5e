#pragma once
// The pictures of the widgets library, kept as XPM text in widgets.qrc.

#include <QPixmap>
#include <QString>

namespace Pictures {

// Resource paths.
inline constexpr char PopupButton[] = ":/pictures/BTNPOPUP.xpm";
inline constexpr char ClearButton[] = ":/pictures/BTNCLEAR.xpm";
inline constexpr char DropDownArrow[] = ":/pictures/DROPDOWN.xpm";

// Registers the library's resources; a static library's resources are not linked in unless
// something calls this. Safe to call more than once.
void initResources();

// A picture whose pixels of the bottom-left pixel's colour are transparent, as a picture
// button shows it. A null pixmap when the path does not load.
QPixmap transparentPicture(const QString &path);

} // namespace Pictures
