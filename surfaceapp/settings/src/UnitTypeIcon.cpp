#include "UnitTypeIcon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

QIcon UnitTypeIcon(int32_t image)
{
    static const QColor colours[] = {QColor(40, 90, 170), QColor(30, 140, 70), QColor(170, 60, 150),
                                     QColor(200, 130, 20)};
    static const char* letters[] = {"C", "M", "G", "T"};
    const int32_t at = image >= 0 && image <= 2 ? image : 3;
    QPixmap pixmap(32, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colours[at]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(1, 1, 30, 16, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 18), Qt::AlignCenter, letters[at]);
    return QIcon(pixmap);
}
