#include "forms/containers.h"

#include "forms/values.h"

#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace forms {

TabControl::TabControl(QWidget *parent)
    : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        m_previous = m_current;
        m_current = index;
        Q_EMIT tabClicked(m_previous);
    });
}

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(contentsRect().topLeft(), m_picture);
}

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::setValue(int value)
{
    value = std::clamp(value, m_min, m_max);
    if (m_buddy)
        m_buddy->setText(QString::number(value));
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT change();
}

void UpDown::setRange(int min, int max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    setValue(m_value);
}

void UpDown::setBuddy(QLineEdit *buddy)
{
    m_buddy = buddy;
    if (buddy)
        buddy->setText(QString::number(m_value));
}

void UpDown::stepUp()
{
    step(m_increment);
}

void UpDown::stepDown()
{
    step(-m_increment);
}

void UpDown::step(int delta)
{
    int current = m_value;
    if (m_buddy) {
        if (const std::optional<double> typed = parseNumber(m_buddy->text()))
            current = int(std::lround(*typed));
    }
    int next = current + delta;
    if (next > m_max)
        next = m_wrap ? m_min : m_max;
    else if (next < m_min)
        next = m_wrap ? m_max : m_min;
    setValue(next);
}

} // namespace forms
