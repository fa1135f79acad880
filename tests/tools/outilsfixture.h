#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>

// Writes a small file, its folder made first.
inline void ecrireFichier(const QString &chemin, const QByteArray &contenu = "x")
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    f.write(contenu);
}

// The window lies on a 1280 x 1024 screen with each control inside it and at least one line of
// text high, and the button's caption whole.
inline void tientDansLEcran(const QWidget *w, std::initializer_list<const QWidget *> controles,
                            const QWidget *bouton, const QString &legende)
{
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(QRect(QPoint(0, 0), w->frameSize())));
    for (const QWidget *c : controles) {
        EXPECT_TRUE(w->rect().contains(QRect(c->mapTo(w, QPoint(0, 0)), c->size())))
            << c->objectName().toStdString();
        EXPECT_GE(c->height(), c->fontMetrics().height()) << c->objectName().toStdString();
    }
    EXPECT_GE(bouton->width(), bouton->fontMetrics().horizontalAdvance(legende));
}
