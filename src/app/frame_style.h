// SPDX-License-Identifier: MIT
// The look of the "Option" frame: an etched line around it and nothing
// inside, so the frame shows the background it stands on (white, or the
// button face under a skin). Qt's own styles fill a group box's inside with
// a shade of grey.
#pragma once

#include <QProxyStyle>

namespace radixmill {

class PlainFrameStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace radixmill
