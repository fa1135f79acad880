#pragma once

// The office chain of a custom job walked as an office walks it: the program started as it starts
// (its wiring, the start-up, the login, the menu band) on a family of its own, each window opened
// from the band's item or the button that opens it, its buttons pressed and its fields typed as
// the user does. The test walks it once per engine under a real X display, each step checked in
// the databases against the figures of its table before the next one starts; the benchmark walks
// it many times in one family, without its documents, figures or mail.
#include "chainfamily.h"
#include "modal.h"
#include "testsupport.h"
#include "wiring.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "bom/faffnom.h"
#include "customers/fclivsk.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "jobs/devispanneau.h"
#include "invoicing/faffacpt.h"
#include "invoicing/ffacgen.h"
#include "invoicing/favoir.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "routing/faffgam.h"
#include "routing/fdepense.h"
#include "routing/fimdcomp.h"
#include "office/f_rpt.h"
#include "routing/gamme.h"
#include "routing/planification.h"
#include "jobs/faff.h"
#include "desktop/runlog.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "ui/documents.h"
#include "word/libreoffice.h"
#include "word/application.h"
#include "word/document.h"
#include "word/table.h"
#include "invoicing/mailfac.h"
#include "office/fchxmodl.h"
#include "office/gword.h"
#include "office/pdfmail.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QHeaderView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

class Chain : public ::testing::Test
{
protected:
    // One figure the chain checks after its step: what it is, the value expected (as the
    // databases or the window give it, amounts to the cent), the hand computation it comes from,
    // and how it is read.
    struct Chiffre {
        int etape;
        const char *quoi;
        QString attendu;
        const char *calcul;
        std::function<QString()> lire;
    };

    void TearDown() override
    {
        fermerFenetres();
        m_band.reset();
        core::setContext(nullptr);
        core::resetReglages();
        desktop::RunLog::setFolder(QString());
        forms::testing::reset();
        m_family.reset();
    }

    void parcourir(db::Engine engine);
    // The steps from the customer to the month's compared expenses, on a run already started.
    void etapes();

    // What a walk does besides its windows: the table's figures checked after each step; the
    // documents, their PDFs read back, LibreOffice and the mail.
    bool m_controles = true;
    bool m_avecDocuments = true;
    // The run of the walk in its family (its customer, quote and job its own), and the runs the
    // family's stock is made for.
    int m_tour = 0;
    int m_tours = 1;
    QString client() const;
    // Called after each step with its name (the benchmark's clock).
    std::function<void(const char *)> m_apresEtape;
    // The quote's folder number on five digits, one per run.
    QString dossierDevis() const { return QString::number(m_tour + 1).rightJustified(5, QLatin1Char('0')); }

    // The run as `make run` starts it: its working folder, its log, the wiring, the band's load
    // (start-up and login) and the band shown.
    void demarrer(db::Engine engine)
    {
        m_family = std::make_unique<chain::ChainFamily>(engine);
        ASSERT_TRUE(m_family->made());
        desktop::RunLog::setFolder(m_family->root());
        auto c = std::make_unique<core::Context>();
        c->Rep_Courant = m_family->work();
        core::setContext(std::move(c));
        core::resetReglages();
        qputenv("VOLSKAR_PROFIL", chain::kProfil.toUtf8());
        qputenv("VOLSKAR_MDP", chain::kMotDePasse.toUtf8());
        app::installServices();
        // The dialogs of the toolkit, not a desktop's own, so that the chain can answer them.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        m_band = std::make_unique<core::MENUVSKR>();
        ASSERT_TRUE(m_band->load()) << journal().toStdString();
        m_band->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_band.get()));
        EXPECT_EQ(core::ctx().Profil_Courant, chain::kProfil);
        EXPECT_EQ(messages(), QStringList());
    }

    QString journal() const
    {
        QFile log(desktop::RunLog::filePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }

    // Opens the band's item as a click does and returns the window it brought up.
    template <typename T> T *ouvrir(const char *item, const char *fenetre)
    {
        QAction *action = m_band->menuItem(QString::fromLatin1(item));
        if (!action || !action->isEnabled()) {
            ADD_FAILURE() << item << " is not an enabled item of the band";
            return nullptr;
        }
        action->trigger();
        return attendre<T>(fenetre);
    }

    template <typename T> T *attendre(const char *fenetre)
    {
        T *found = nullptr;
        for (int i = 0; i < 200 && !found; ++i) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String(fenetre))
                    found = qobject_cast<T *>(w);
            if (!found)
                QTest::qWait(10);
        }
        if (!found) {
            ADD_FAILURE() << fenetre << " did not come up";
            return nullptr;
        }
        found->activateWindow();
        if (!QTest::qWaitForWindowActive(found))
            ADD_FAILURE() << fenetre << " did not become active";
        return found;
    }

    // Closes every window but the band, as the user does with each one's close box.
    void fermerFenetres()
    {
        if (!m_band)
            return;
        for (QWidget *w : m_band->autresFenetres()) {
            w->close();
            if (!w->testAttribute(Qt::WA_DeleteOnClose))
                w->deleteLater();
        }
        QApplication::processEvents();
    }

    // A button pressed with the mouse: a disabled one is a failure, not a silent no-op.
    static void presser(QPushButton *button)
    {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // What the user types into a field: the focus put there, the text replaced.
    static void taper(QLineEdit *field, const QString &text)
    {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // A choice of a list box, by its text, as the user makes it with the mouse.
    static void choisir(QComboBox *combo, const QString &text)
    {
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString() << " is not a choice of " << combo->objectName().toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // A tab chosen with the mouse on its tab bar.
    static void onglet(QTabWidget *tabs, int index)
    {
        ASSERT_TRUE(tabs);
        QTabBar *bar = tabs->findChild<QTabBar *>();
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << tabs->objectName().toStdString();
    }

    QString lu(int module, const QString &sql, const QVariantList &params = {}) const
    {
        const QVariant v = m_family->scalar(module, sql, params);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    QString montant(int module, const QString &sql, const QVariantList &params = {}) const
    {
        return QString::number(m_family->scalar(module, sql, params).toDouble(), 'f', 2);
    }

    // Rows as "v1 v2|v1 v2", numbers without their trailing zeros.
    QString lignes(int module, const QString &sql, const QVariantList &params = {}) const
    {
        auto base = m_family->module(module);
        auto rs = base->openRecordset(sql, params);
        QStringList rows;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant x = rs->value(i);
                v.append(x.typeId() == QMetaType::Double ? QString::number(x.toDouble()) : x.toString());
            }
            rows.append(v.join(' '));
        }
        return rows.join('|');
    }
    // The lines of a text that begin with one of `debuts`, their spaces run together.
    static QString lignesDuTexte(const QString &texte, const QStringList &debuts)
    {
        QStringList rows;
        for (QString l : texte.split('\n')) {
            l = l.simplified();
            for (const QString &d : debuts)
                if (l.startsWith(d)) {
                    rows.append(l);
                    break;
                }
        }
        return rows.join('|');
    }
    // The letter of the run's year in TSEQ.
    static QString lettreAnnee()
    {
        return QString(QChar(u'A' + (QDate::currentDate().year() - 2024 + 26 * 4) % 26));
    }

    // The figures of the chain, in the order of its steps.
    std::vector<Chiffre> table();
    void verifier(int etape)
    {
        if (!m_controles)
            return;
        for (const Chiffre &c : table()) {
            if (c.etape != etape)
                continue;
            EXPECT_EQ(c.lire(), c.attendu) << "step " << c.etape << ", " << c.quoi << ": " << c.calcul;
        }
    }

    void etapeClient();
    void devisExterne();
    void etapeAffaire();
    void etapeNomenclature();
    void etapeGamme();
    void etapeDepenses();
    void etapeAcompte();
    void etapePrefacture();
    void etapeFacture();
    // A document of the invoice window: the template chosen, its ".FAC" made, its PDF and mail.
    // `modele` is the template chosen when several are offered (none otherwise), `questions` what
    // the mail asks (each answered No), `dansLePdf` a text its PDF must hold.
    void documentEtMail(QPushButton *editer, QPushButton *mail, const QString &numero, const QString &modele,
                        const QStringList &questions, const QString &dansLePdf);
    void etapeAvoir();
    void etapeDepensesComparees();
    // The down payment's invoice in the invoice window: its document, PDF and mail.
    void etapeDocumentAcompte();
    // Every document the chain made, opened by LibreOffice headless and converted to PDF.
    void etapeLibreOffice();
    // A document the chain made, kept as the step left it for LibreOffice to open at the end:
    // what it is, and a text the PDF LibreOffice makes of it must hold.
    void garderDocument(const QString &quoi, const QString &fichier, const QString &texte);
    struct Document {
        QString quoi, copie, suffixe, texte;
    };
    std::vector<Document> m_documents;
    QString m_ouverts; // what LibreOffice made of each document
    // The word processor, the PDF viewer and the mail client of the installation: each copies
    // what it is handed into a folder of its own, so that the chain sees the files and not a
    // window of theirs.
    void programmesDeCopie();
    QString montres() const { return m_family->root() + "montres/"; }
    QString m_texteDepComp; // the month's compared expenses, as pdftotext reads them
    QString m_numAvoir; // the credit note's number
    // The ".FAC" read back: its text, its tables, the bookmarks of its totals.
    static QString relireFac(const QString &docx);
    // The message's recipient, its draft mark and its subject, decoded.
    QString sujetDuMail() const
    {
        const QStringList l = m_mail.split("\r\n");
        QString sujet;
        for (const QString &x : l)
            if (x.startsWith("Subject: =?UTF-8?B?"))
                sujet = QString::fromUtf8(QByteArray::fromBase64(x.mid(19).chopped(2).toLatin1()));
        return QStringList{l.filter(QRegularExpression("^To: ")).join(','),
                           l.filter(QRegularExpression("^X-Unsent: ")).join(','), sujet}
            .join('|');
    }
    QString m_numFact;  // the invoice's number, as the take-over gave it
    QString m_facRelue; // its ".FAC" read back
    QString m_mail;     // its message, as written
    QStringList m_fichiers; // the files the step made, and what the programs were handed
    QString m_factAcompte; // the down payment's invoice
    // The PDF of the report window coming up: its PDF action, the file chosen in its dialog.
    QString pdfDuRapport(const QString &nom);
    static QString texteDuPdf(const QString &pdf);
    QString m_texteDepenses; // the expenses print, as pdftotext reads it

    std::unique_ptr<chain::ChainFamily> m_family;
    std::unique_ptr<core::MENUVSKR> m_band;
    QString m_numAff; // the job's number, as its save gave it
    QStringList m_ecran; // the figures a window showed, as its step reads them
    // The job's supplier order: the job's number and the order counter, one order a run.
    QString numCmde() const
    {
        return m_numAff + '-' + QString::number(m_tour + 1).rightJustified(4, QLatin1Char('0'));
    }
};
