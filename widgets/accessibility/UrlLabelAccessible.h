#pragma once
// What assistive technology sees of a link label (TUrlLabel): a link, named by its caption,
// whose description is the link it opens, with the actions of a click and of the menu, and its
// menu as its one child.

#include <QString>

class QAccessibleInterface;
class QObject;

// For QAccessible::installFactory.
QAccessibleInterface *urlLabelInterface(const QString &className, QObject *object);
