#pragma once
// The helper object that a widget owns for what it tells assistive technology: one of each kind
// per widget, made the first time it is asked for.

#include <QObject>
#include <QString>

template<typename Helper, typename Widget> Helper *helperOf(Widget *widget)
{
    // Found by name: a helper without a meta-object of its own would take any child for one of
    // its kind in a cast.
    if (QObject *found = widget->template findChild<QObject *>(QLatin1String(Helper::Name),
                                                               Qt::FindDirectChildrenOnly))
        return static_cast<Helper *>(found);
    auto *helper = new Helper(widget);
    helper->setObjectName(QLatin1String(Helper::Name));
    return helper;
}
