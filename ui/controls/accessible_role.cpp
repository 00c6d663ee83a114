#include "ui/controls/accessible_role.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>

namespace {

constexpr char RoleProperty[] = "AccessibleRole";
constexpr char CaptionProperty[] = "AccessibleCaption";

class RoleInterface final : public QAccessibleWidget
{
public:
    RoleInterface(QWidget *Widget, QAccessible::Role Role) : QAccessibleWidget(Widget, Role) { }

    QString text(QAccessible::Text Kind) const override
    {
        const QString caption = widget()->property(CaptionProperty).toString();
        const auto *label = qobject_cast<const QLabel *>(widget());
        if (Kind != QAccessible::Name || caption.isEmpty() || !label)
            return QAccessibleWidget::text(Kind);
        const QString shown = label->text();
        if (shown.isEmpty() || shown == caption)
            return caption;
        return caption + u' ' + shown;
    }
};

QAccessibleInterface *roleFactory(const QString &, QObject *Object)
{
    if (!Object || !Object->isWidgetType())
        return nullptr;
    const QVariant role = Object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleInterface(static_cast<QWidget *>(Object), static_cast<QAccessible::Role>(role.toInt()));
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void SetAccessibleRole(QWidget &Widget, QAccessible::Role Role)
{
    installFactory();
    Widget.setProperty(RoleProperty, static_cast<int>(Role));
    // With a screen reader running, the widget's construction (a label's
    // text, say) may already have made and kept Qt's own interface.
    QAccessibleInterface *kept = QAccessible::queryAccessibleInterface(&Widget);
    if (kept && !dynamic_cast<RoleInterface *>(kept))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
}

void SetStatusBar(QLabel &Label)
{
    Label.setProperty(CaptionProperty, Label.text());
    SetAccessibleRole(Label, QAccessible::StatusBar);
}
