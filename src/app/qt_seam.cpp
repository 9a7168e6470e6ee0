// SPDX-License-Identifier: MIT
#include "app/qt_seam.h"

#include "app/x11_clipboard.h"

#include <algorithm>
#include <cmath>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>

namespace radixmill {

void ApplicationEventPump::processEvents() {
    if (!closed_)
        QCoreApplication::processEvents();
    if (closed_)
        throw WindowClosed();
}

void ComboKindSelector::bind(QComboBox* combo) {
    text_ = combo->currentText();
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [this](const QString& text) { text_ = text; });
}

void BarProgress::setValue(double value) {
    const double held = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 100.0);
    // Rounded half away from zero, as lround does, without a library call
    // for each of a run's numbers: the fraction of a value from 0 to 100 is
    // exact.
    int rounded = static_cast<int>(held);
    if (held - rounded >= 0.5)
        ++rounded;
    if (bar_)
        bar_->setValue(rounded);
}

void SystemClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}

void SystemClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString SystemClipboard::getText() {
    if (const std::optional<QString> text = ReadX11ClipboardText())
        return *text;
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace radixmill
