// SPDX-License-Identifier: MIT
// Qt implementations of the small interfaces the handlers use.
#pragma once

#include "core/platform.h"
#include "core/pointer.h"

class QComboBox;
class QProgressBar;

namespace radixmill {

class ApplicationEventPump : public EventPump {
  public:
    void processEvents() override;
    // From now on every pump ends the handler that asked for it.
    void windowClosed() { closed_ = true; }
    std::chrono::milliseconds partnerWait() const override { return partnerWait_; }
    void setPartnerWait(std::chrono::milliseconds wait) { partnerWait_ = wait; }

  private:
    bool closed_ = false;
    std::chrono::milliseconds partnerWait_ = EventPump::partnerWait();
};

// The run reads the selector's text once or more for every number: the text
// is kept as the combo box announces each change, not asked of its model
// each time.
class ComboKindSelector : public KindSelector {
  public:
    void bind(QComboBox* combo);
    QString currentText() const override { return text_; }
    bool currentTextIs(QStringView text) const override { return text_ == text; }
    QStringView currentTextView() const override { return text_; }

  private:
    QString text_;
};

class BarProgress : public ProgressBar {
  public:
    void bind(QProgressBar* bar) { bar_ = bar; }
    // Values outside 0 to 100 (a list that shrank during a run) are held
    // at the nearest end.
    void setValue(double value) override;

  private:
    QProgressBar* bar_ = nullptr;
};

// The system clipboard.
class SystemClipboard : public Clipboard {
  public:
    void clear() override;
    void setText(const QString& text) override;
    QString getText() override;
};

} // namespace radixmill
