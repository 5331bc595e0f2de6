#include "WendrelIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon WendrelIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1F, 0x5F, 0x9F));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 6, 28, 20, 4, 4);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(8, 12, 12, 20);
    painter.drawLine(12, 20, 16, 14);
    painter.drawLine(16, 14, 20, 20);
    painter.drawLine(20, 20, 24, 12);
    return QIcon(picture);
}
