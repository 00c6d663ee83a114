#include "ui/controls/table_layout.h"

#include "ui/controls/twips.h"

#include <QVariant>
#include <QWidget>

void PlaceAtScale(QWidget &Window, QSize ClientTwips, const TwipsScale &Scale)
{
    Window.setFixedSize(Scale.size(ClientTwips.width(), ClientTwips.height()));
    for (QWidget *control : Window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QVariant place = control->property(TwipsProperty);
        if (place.isValid())
            control->setGeometry(Scale.rect(place.toRect()));
    }
}
