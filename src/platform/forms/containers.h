#pragma once

#include <QFrame>
#include <QPixmap>
#include <QTabWidget>

class QLineEdit;
class QToolButton;

namespace forms {

// A tab control; tabs are counted from 0. tabClicked() tells the tab that was shown before.
class TabControl : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(int Tab READ tab WRITE setTab)

public:
    explicit TabControl(QWidget *parent = nullptr);

    int tab() const { return currentIndex(); }
    void setTab(int tab) { setCurrentIndex(tab); }
    QString tabCaption(int tab) const { return tabText(tab); }
    void setTabCaption(int tab, const QString &caption) { setTabText(tab, caption); }
    int previousTab() const { return m_previous; }

Q_SIGNALS:
    void tabClicked(int previousTab);

private:
    int m_previous = -1;
    int m_current = -1;
};

// A picture box: a plain container (button bars are picture boxes) that may show a picture.
class PictureBox : public QFrame
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

// Up and down arrows that step a number, in a buddy text box when one is given.
class UpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)

public:
    explicit UpDown(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void setRange(int min, int max);
    int min() const { return m_min; }
    int max() const { return m_max; }
    void setIncrement(int increment) { m_increment = increment; }
    // Past an end the value wraps to the other end instead of stopping.
    void setWrap(bool wrap) { m_wrap = wrap; }
    // The text box that shows the value; its number is read before each step.
    void setBuddy(QLineEdit *buddy);

    void stepUp();
    void stepDown();

Q_SIGNALS:
    void change();

private:
    void step(int delta);

    QToolButton *m_up;
    QToolButton *m_down;
    QLineEdit *m_buddy = nullptr;
    int m_value = 0;
    int m_min = 0;
    int m_max = 10;
    int m_increment = 1;
    bool m_wrap = false;
};

} // namespace forms
