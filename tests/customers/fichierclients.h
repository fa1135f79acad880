#pragma once

// The customer window on a demo family opened as the start-up opens it, for the window's tests.

#include "familyfixture.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <functional>
#include <memory>

// A demo family opened as the start-up opens it (databases, code arrays, parameters, customer
// record set), and the customer window on it.
struct Fichier {
    Family fam;
    // The band whose button the window lights.
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<customers::FCLIVSK> w;

    explicit Fichier(const std::function<void(Family &)> &avant = {})
    {
        if (avant)
            avant(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        // The VAT rates as the start-up opens them.
        core::ctx().Rs_TTVA = core::ctx().Db_Appli->openTable("TTVA");
        core::ctx().Rs_TTVA->setIndex("PrimaryKey");
        core::ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    ~Fichier()
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        core::ctx().closeAllDatabases();
    }
    void open()
    {
        w = std::make_unique<customers::FCLIVSK>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    db::Database &appli() { return *core::ctx().Db_Appli; }
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return appli().scalar(sql, params);
    }
    int count(const QString &sql, const QVariantList &params = {}) { return value(sql, params).toInt(); }
    QVariant module(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        auto d = db::Database::open(fam.data(), file);
        return d->scalar(sql, params);
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    // The record page showing a customer.
    void fiche(const QString &code)
    {
        core::ctx().Appel_CodeCli = code;
        core::ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_CLI_Code->text(), code);
    }
    QString focus() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // What the user types into a field: the focus put there, the text replaced.
    void taper(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    // Leaves a field: the focus goes elsewhere on the page.
    void quitter(QWidget *field)
    {
        field->setFocus();
        w->CTX_CLI_RS->setFocus();
        if (field == w->CTX_CLI_RS)
            w->CTX_CLI_Ville->setFocus();
        QCoreApplication::processEvents();
    }
    void choisir(QComboBox *combo, int index)
    {
        combo->setFocus();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        quitter(combo);
    }
};
