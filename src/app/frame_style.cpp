// SPDX-License-Identifier: MIT
#include "app/frame_style.h"

#include <algorithm>
#include <qdrawutil.h>
#include <QGroupBox>
#include <QStyleOption>

namespace radixmill {

namespace {

// Where the caption of a group box sits; the frame starts below it, as the
// base style lays it out.
QRect captionRect(const QStyle& style, const QGroupBox& box) {
    // Without a title the rect is null and invalid, so drawPrimitive leaves the frame where it is.
    if (box.title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

} // namespace

// Only the group box frame is drawn differently. Every other element goes to the base style
// unchanged.
void PlainFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QRect frame = option->rect;
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        const QRect caption = captionRect(*baseStyle(), *box);
        // The frame's top moves below the caption. std::max keeps it in place when it already
        // starts lower.
        if (caption.isValid())
            frame.setTop(std::max(frame.top(), caption.bottom() + 1));
    }
    // This draws a sunken shade of width 1 with no mid line and no fill, so the inside shows what
    // is behind it.
    qDrawShadeRect(painter, frame, option->palette, true, 1, 0);
}

} // namespace radixmill
