#pragma once
// The numeric spin box: a text box `Text1` with an up-down `UpDown1` at its right edge. The widget
// only forwards Qt's events to its SpinnerLogic and shows that logic's state; the properties are
// the logic's, the events its signals. A new widget starts as a newly placed control; a host with
// stored settings hands them over through ReadProperties before connecting to the signals.
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "spinner/api.h"
#include "spinner/spinner_logic.h"
#include "spinner/up_down.h"

namespace twirlex {

class TWIRLEX_API Spinner : public QWidget, private SpinnerView {
    Q_OBJECT
    Q_PROPERTY(double Min READ Min WRITE setMin)
    Q_PROPERTY(double Max READ Max WRITE setMax)
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(double Increment READ Increment WRITE setIncrement)
    Q_PROPERTY(int Snap READ Snap WRITE setSnap)
    Q_PROPERTY(int DecimalAccuracy READ DecimalAccuracy WRITE setDecimalAccuracy)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    explicit Spinner(QWidget *parent = nullptr);

    double Min() const { return logic_.Min(); }
    double Max() const { return logic_.Max(); }
    double Value() const { return logic_.Value(); }
    double Increment() const { return logic_.Increment(); }
    int Snap() const { return logic_.Snap(); }
    int DecimalAccuracy() const { return logic_.DecimalAccuracy(); }
    QString Tag() const { return tag_; }
    void setMin(double v) { logic_.setMin(v); }
    void setMax(double v) { logic_.setMax(v); }
    void setValue(double v);
    void setIncrement(double v) { logic_.setIncrement(v); }
    void setSnap(int v) { logic_.setSnap(v); }
    void setDecimalAccuracy(int v) { logic_.setDecimalAccuracy(v); }
    void setTag(const QString &tag) { tag_ = tag; }

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const { logic_.WriteProperties(bag); }

    const SpinnerLogic &logic() const { return logic_; }
    QLineEdit *text_box() const { return text_; }
    UpDown *up_down() const { return upDown_; }
    // The pointer a drag shows: a vertical double arrow, hot spot (14, 10).
    static QCursor drag_cursor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Changed();
    void MouseDown();
    void MouseUp();
    void ChangedStatic();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // SpinnerView
    void show_text(const std::string &text) override;
    void show_bold(bool bold) override;
    void show_drag_pointer(bool custom) override;
    void reset_up_down() override;
    void focus_and_select_all() override;
    void show_font(const FontRecord &font) override;

    void apply_font();
    void read_locale();

    SpinnerLogic logic_;
    QLineEdit *text_ = nullptr;
    UpDown *upDown_ = nullptr;
    QString tag_;
    bool typingBold_ = false;
};

}  // namespace twirlex
