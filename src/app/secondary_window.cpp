// What the About and Help windows share: their look and how they open and close.
#include "app/secondary_window.h"

#include <algorithm>

#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "app/app_icons.h"

namespace quorvane {

namespace {

// A form can give font sizes only in points and no text colour, so the forms name them as
// dynamic properties.
void ApplyDesignFont(QWidget& widget) {
    const QVariant pixels = widget.property("pixelSize");
    if (pixels.isValid()) {
        QFont font = widget.font();
        font.setPixelSize(pixels.toInt());
        widget.setFont(font);
    }
    const QVariant color = widget.property("textColor");
    if (color.isValid()) {
        QPalette palette = widget.palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, color.value<QColor>());
        widget.setPalette(palette);
    }
}

void PlaceCentred(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    const QRect desktop = screen->availableGeometry();
    QPoint top_left = desktop.center() - window.rect().center();
    top_left.setY(std::max(top_left.y(), desktop.top()));
    window.move(top_left);
}

}  // namespace

void FinishSecondaryWindow(QWidget& window) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    ApplyDesignFont(window);
    for (QWidget* widget : window.findChildren<QWidget*>())
        ApplyDesignFont(*widget);
    // Labels of text take their size from it; picture boxes keep the form's size.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            label->adjustSize();
    }

    window.setWindowIcon(ApplicationIcon());
    window.setAttribute(Qt::WA_QuitOnClose, false);
    PlaceCentred(window);
}

}  // namespace quorvane
