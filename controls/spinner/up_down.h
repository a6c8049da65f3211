#pragma once
// The up-down: two arrow buttons over an integer Value between Min and Max. Change follows every
// change of Value, from code too. A press emits MouseDown first, then the first step; a held arrow
// steps again on each auto-repeat tick. Mouse positions are reported in twips.
#include <QString>
#include <QTimer>
#include <QWidget>

#include "spinner/api.h"

namespace twirlex {

class TWIRLEX_API UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Increment READ Increment WRITE setIncrement)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
public:
    explicit UpDown(QWidget *parent = nullptr);

    int Value() const { return value_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Increment() const { return increment_; }
    QString Tag() const { return tag_; }
    void setValue(int value);
    void setMin(int v) { min_ = v; }
    void setMax(int v) { max_ = v; }
    void setIncrement(int v) { increment_ = v; }
    void setTag(const QString &tag) { tag_ = tag; }

    // One auto-repeat step while an arrow is held down (the timer calls it; tests call it directly).
    void autoRepeatTick();
    // +1 while the upper arrow is held, -1 the lower, 0 none.
    int heldArrow() const { return held_; }

    QSize sizeHint() const override;

signals:
    void Change();
    // Button: 1 left, 2 right, 4 middle (for moves: every button down); Shift: 1 Shift, 2 Ctrl,
    // 4 Alt; X and Y in twips from the top left corner.
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int arrow_at(QPointF at) const;  // +1 upper half, -1 lower half
    void step(int arrow);

    int value_ = 0, min_ = 0, max_ = 10, increment_ = 1;
    QString tag_;
    int held_ = 0;
    QTimer repeat_;
};

}  // namespace twirlex
