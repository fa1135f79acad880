// The invoice list's batch panel offscreen on a fresh demo family, on both engines: the listing of
// a customer's edited invoices over a period, the opening, the date fields, the ticks, the
// closing, the print through a stand-in LibreOffice that records what it is given, and (with
// LibreOffice) the mail of the ticked invoices' PDFs read back from the message.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "invoicing/mailfac.h"
#include "office/gword.h"
#include "office/pdfmail.h"
#include "office/rpt_rapport.h"
#include "receivables/editionmult.h"
#include "receivables/fenccli.h"
#include "receivables/flstfact.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ventes.h"
#include "word/application.h"
#include "word/document.h"
#include "word/libreoffice.h"
#include "wordtestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using receivables::FLSTFACT;

namespace {

QByteArray contenu(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The attachments' file names of a message, in their order.
QStringList pieces(const QString &eml)
{
    QStringList noms;
    static const QRegularExpression re(QStringLiteral("filename=\"([^\"]+)\""));
    for (auto it = re.globalMatch(eml); it.hasNext();)
        noms << it.next().captured(1);
    return noms;
}

// The attachment of that file name in a message, decoded (empty when absent).
QByteArray pieceJointe(const QString &eml, const QString &nom)
{
    const qsizetype at = eml.indexOf(QStringLiteral("filename=\"") + nom + QLatin1Char('"'));
    if (at < 0)
        return {};
    const qsizetype debut = eml.indexOf(QStringLiteral("\r\n\r\n"), at) + 4;
    const qsizetype fin = eml.indexOf(QStringLiteral("\r\n--"), debut);
    QByteArray base64 = eml.mid(debut, fin - debut).toLatin1();
    base64.replace("\r\n", "");
    return QByteArray::fromBase64(base64);
}

// The invoice's document as its edition leaves it: a .docx under the .FAC name of the last 7
// characters of its number.
enum class Dossier { Documents, Base };

class EditionMult : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        QDir().mkpath(brouillons());
        core::setReglage(QString::fromLatin1(office::cleClientMail), QStringLiteral("true"));
        core::setReglage(QString::fromLatin1(office::cleBrouillonsMail), brouillons());
        if (casDeTest())
            factures();
    }
    // The test's own invoices in place of the demo's.
    virtual bool casDeTest() const { return true; }
    void TearDown() override
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isWindow() && t != band.get() && t->isVisible())
                t->close();
        QApplication::processEvents();
        delete w.data();
        office::setFabriqueImprimante({});
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    QString brouillons() const { return fam->root() + QStringLiteral("brouillons/"); }

    // Three customers (both addresses, the general one only, none) and their invoices in place
    // of the demo's: documents in the documents folder and beside the database, one invoice not
    // edited, a credit note, pre-invoices with a document, and R2600011 sharing 202600011's.
    void factures()
    {
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC");
        d.execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_EMAIL, TCLI_EMAILFACT) VALUES ('MULTCLI', "
                  "'Multi', 'info@multcli.example', 'compta@multcli.example')");
        d.execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_EMAIL) VALUES ('GENCLI', 'Gen', "
                  "'contact@gencli.example')");
        d.execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS) VALUES ('NOMAIL', 'Sans adresse')");
        const struct {
            const char *num, *cli, *aff;
            QDate date;
            double ht;
            const char *dossier; // "D" documents folder, "B" beside the database, "" none
        } lignes[] = {
            {"202600011", "MULTCLI", "A2611", QDate(2026, 1, 10), 100, "D"},
            {"202600012", "MULTCLI", "A2612", QDate(2026, 2, 5), 200, "B"},
            {"202600013", "MULTCLI", "A2612", QDate(2026, 2, 20), 250, ""},
            {"202600014", "MULTCLI", "A2611", QDate(2026, 3, 1), -50, "D"},
            {"PF-A2611", "MULTCLI", "A2611", QDate(2026, 2, 10), 90, "D"},
            {"pf-A2612", "MULTCLI", "A2612", QDate(2026, 2, 11), 90, "D"},
            {"202600015", "GENCLI", "A2615", QDate(2026, 2, 15), 300, "D"},
            {"R2600011", "NOMAIL", "*", QDate(2026, 1, 20), 40, ""},
            {"202600016", "NOMAIL", "*", QDate(2026, 2, 25), 60, "B"},
        };
        for (const auto &l : lignes) {
            d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DatFact, TFAC_NumAff, TFAC_MtHT, "
                      "TFAC_MtTVA, TFAC_TypAff) VALUES (?, ?, ?, ?, ?, 0, 'SPE')",
                      {l.num, l.cli, l.date, l.aff, l.ht});
            if (*l.dossier)
                editer(QString::fromLatin1(l.num), *l.dossier == 'B' ? Dossier::Base : Dossier::Documents);
        }
    }

    QString editer(const QString &numero, Dossier dossier)
    {
        word::Application app;
        word::Document *doc = app.add();
        doc->selection().typeText(QStringLiteral("FACTURE ") + numero);
        const QString chemin = (dossier == Dossier::Base ? core::Rep_Fichiers_Appli() : ui::Rep_Doc() + '/') +
                               numero.right(7) + QStringLiteral(".FAC");
        EXPECT_TRUE(doc->saveAs(chemin));
        return chemin;
    }
    QString document(const QString &numero, Dossier dossier) const
    {
        return (dossier == Dossier::Base ? core::Rep_Fichiers_Appli() : ui::Rep_Doc() + '/') +
               numero.right(7) + QStringLiteral(".FAC");
    }

    FLSTFACT &open()
    {
        delete w.data();
        w = new FLSTFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    // The list's row of an invoice clicked, then "Edition multiple".
    void ouvrirSur(const QString &numero)
    {
        w->DBG_Liste->fetchAll();
        int ligne = 0;
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, receivables::ColNumFact) == numero)
                ligne = row;
        ASSERT_GT(ligne, 0) << numero.toStdString();
        QTableView *vue = w->DBG_Liste->view();
        const QModelIndex index = vue->model()->index(ligne - 1, 0);
        vue->scrollTo(index);
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, vue->visualRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(w->DBG_Liste->activeRow(), ligne);
        QTest::mouseClick(w->Cmd_Editer_Mult, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The combo's text typed over by the user (each change lists again).
    void taperClient(const QString &code)
    {
        QLineEdit *saisie = w->DBC_Codcli_Mult->lineEdit();
        saisie->setFocus();
        saisie->selectAll();
        QTest::keyClick(saisie, Qt::Key_Delete);
        QTest::keyClicks(saisie, code);
        QApplication::processEvents();
    }
    void actualiser(const QString &debut, const QString &fin)
    {
        w->Ctx_Mult_Datdeb->setText(debut);
        w->Ctx_Mult_Datfin->setText(fin);
        QTest::mouseClick(w->CMD_Selection, Qt::LeftButton);
        QApplication::processEvents();
    }

    QStringList grille() const
    {
        QStringList l;
        for (int row = 1; row <= w->DBG_ImprMult->maxRows(); ++row)
            l << w->DBG_ImprMult->cellText(row, 2);
        return l;
    }
    int ligneMult(const QString &numero) const { return int(grille().indexOf(numero)) + 1; }
    QStringList coches() const
    {
        QStringList l;
        for (int row = 1; row <= w->DBG_ImprMult->maxRows(); ++row)
            if (w->DBG_ImprMult->cellText(row, 1) == "1")
                l << w->DBG_ImprMult->cellText(row, 2);
        return l;
    }
    // The user's ticks: only these rows stay ticked.
    void cocher(const QStringList &numeros)
    {
        for (int row = 1; row <= w->DBG_ImprMult->maxRows(); ++row)
            w->DBG_ImprMult->setCellValue(row, 1, numeros.contains(w->DBG_ImprMult->cellText(row, 2)));
    }
    QStringList messagesMail() const
    {
        return QDir(brouillons()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    QPointer<FLSTFACT> w;
};

// --- Listing

TEST_P(EditionMult, TheCustomersComboIsReadWhenThePanelFirstOpens)
{
    // A customer filed after the list opened is offered at the panel's first opening; the list
    // read then stays for the window's later openings.
    open();
    EXPECT_EQ(w->DBC_Codcli_Mult->count(), 0);
    ctx().Db_Appli->execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS) VALUES ('APRES', 'Filed after')");
    ouvrirSur("202600012");
    ASSERT_TRUE(w->Frm_Mult->isVisible());
    EXPECT_GE(w->DBC_Codcli_Mult->findText("APRES"), 0);
    EXPECT_GE(w->DBC_Codcli_Mult->findText("MULTCLI"), 0);
    EXPECT_EQ(w->DBC_Codcli_Mult->currentText(), "MULTCLI");
    const int listes = w->DBC_Codcli_Mult->count();
    QTest::mouseClick(w->Cmd_Fermer_Mult, Qt::LeftButton);
    ctx().Db_Appli->execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS) VALUES ('ENSUITE', 'Filed later')");
    QTest::mouseClick(w->Cmd_Editer_Mult, Qt::LeftButton);
    EXPECT_TRUE(w->Frm_Mult->isVisible());
    EXPECT_EQ(w->DBC_Codcli_Mult->count(), listes);
}

TEST_P(EditionMult, ActualiserListsTheEditedInvoicesOfTheCustomerAndPeriod)
{
    const QStringList avant = fam->etat(2, {"TFAC", "TCLI"});
    open();
    EXPECT_TRUE(w->Cmd_Editer_Mult->isEnabled());
    EXPECT_FALSE(w->Frm_Mult->isVisible());
    ouvrirSur("202600012");
    ASSERT_TRUE(w->Frm_Mult->isVisible());
    EXPECT_EQ(w->DBC_Codcli_Mult->currentText(), "MULTCLI");
    EXPECT_TRUE(w->DBC_Codcli_Mult->hasFocus());
    // The combo's change listed, the opening emptied it.
    EXPECT_EQ(w->DBG_ImprMult->maxRows(), 0);
    EXPECT_EQ(w->DBG_ImprMult->maxCols(), 8);

    struct Cas {
        const char *client, *debut, *fin;
        QStringList attendu;
    };
    const Cas cas[] = {
        // Newest first; not 202600013 (no document), nor the pre-invoices whatever their case.
        {"MULTCLI", "", "", {"202600014", "202600012", "202600011"}},
        // Every customer's, R2600011 by 202600011's document.
        {"", "", "", {"202600014", "202600016", "202600015", "202600012", "R2600011", "202600011"}},
        // Both ends of the period are in it.
        {"MULTCLI", "05/02/2026", "", {"202600014", "202600012"}},
        {"MULTCLI", "", "05/02/2026", {"202600012", "202600011"}},
        {"MULTCLI", "06/02/2026", "28/02/2026", {}},
        {"", "15/02/2026", "25/02/2026", {"202600016", "202600015"}},
        {"NOMAIL", "", "", {"202600016", "R2600011"}},
        {"PARTI", "", "", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.client) + " " + c.debut + " - " + c.fin);
        taperClient(QString::fromLatin1(c.client));
        w->CHK_Selection->setValue(0);
        actualiser(QString::fromLatin1(c.debut), QString::fromLatin1(c.fin));
        EXPECT_EQ(grille(), c.attendu);
        EXPECT_EQ(coches(), c.attendu);
        EXPECT_EQ(w->CHK_Selection->value(), 1);
    }
    EXPECT_EQ(fam->takeMessages(), QStringList());

    // The cells of a row: its document beside the database, the shared one in the documents folder.
    taperClient("");
    actualiser("", "");
    const forms::SpreadGrid *g = w->DBG_ImprMult;
    const int r12 = ligneMult("202600012");
    EXPECT_EQ(g->cellText(r12, 3), "05/02/2026");
    EXPECT_EQ(g->cellText(r12, 4), "A2612");
    EXPECT_DOUBLE_EQ(g->cellValue(r12, 5).toDouble(), 200);
    EXPECT_EQ(g->cellText(r12, 6), "1");
    EXPECT_EQ(g->cellText(r12, 7), "MULTCLI");
    EXPECT_EQ(g->cellText(r12, 8), document("202600012", Dossier::Base));
    EXPECT_EQ(g->cellText(ligneMult("R2600011"), 8), document("202600011", Dossier::Documents));
    EXPECT_EQ(g->cellText(ligneMult("R2600011"), 7), "NOMAIL");
    EXPECT_DOUBLE_EQ(g->cellValue(ligneMult("202600014"), 5).toDouble(), -50);
    // Only the tick can be changed.
    for (int c = 2; c <= 8; ++c)
        EXPECT_TRUE(g->cellLocked(r12, c)) << c;
    EXPECT_FALSE(g->cellLocked(r12, 1));

    // A text in a date field that is no date: the listing's message, the grid as it was.
    w->Ctx_Mult_Datfin->setText("31/02/2026");
    QTest::mouseClick(w->CMD_Selection, Qt::LeftButton);
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Liste mult: ")) << messages.first().toStdString();
    EXPECT_EQ(grille().size(), 6);
    EXPECT_EQ(fam->etat(2, {"TFAC", "TCLI"}), avant) << "nothing written";
}

// The opening keeps the period and the box and empties the grid; Fermer and the list's focus
// close the panel, its contents kept until the next opening.
TEST_P(EditionMult, OpeningAndClosingThePanel)
{
    open();
    ouvrirSur("202600015");
    EXPECT_EQ(w->DBC_Codcli_Mult->currentText(), "GENCLI");
    actualiser("01/01/2026", "");
    EXPECT_EQ(grille(), QStringList{"202600015"});
    QTest::mouseClick(w->Cmd_Fermer_Mult, Qt::LeftButton);
    EXPECT_FALSE(w->Frm_Mult->isVisible());
    EXPECT_EQ(grille(), QStringList{"202600015"});

    // Opened on another customer: the combo's change lists, the opening empties.
    ouvrirSur("202600016");
    EXPECT_TRUE(w->Frm_Mult->isVisible());
    EXPECT_EQ(w->DBC_Codcli_Mult->currentText(), "NOMAIL");
    EXPECT_EQ(w->DBG_ImprMult->maxRows(), 0);
    EXPECT_EQ(w->Ctx_Mult_Datdeb->text(), "01/01/2026");
    EXPECT_EQ(w->CHK_Selection->value(), 1);
    // A code typed at the opening replaces the one shown; a change of the combo's text lists
    // without Actualiser.
    QTest::keyClicks(w->DBC_Codcli_Mult->lineEdit(), "MULTCLI");
    QApplication::processEvents();
    EXPECT_EQ(w->DBC_Codcli_Mult->currentText(), "MULTCLI");
    EXPECT_EQ(grille(), (QStringList{"202600014", "202600012", "202600011"}));

    // The list taking the focus closes the panel.
    w->DBG_Liste->view()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(w->Frm_Mult->isVisible());
    EXPECT_EQ(grille().size(), 3);
    EXPECT_EQ(fam->takeMessages(), QStringList());

    // The outstanding invoices have no such panel.
    receivables::FENCCLI enCours;
    enCours.Form_Load();
    EXPECT_EQ(enCours.Frm_Mult, nullptr);
    EXPECT_EQ(enCours.Cmd_Editer_Mult, nullptr);
    EXPECT_EQ(enCours.findChild<QWidget *>("Frm_Mult"), nullptr);
}

TEST_P(EditionMult, TheDateFieldsAndTheSelectionBox)
{
    open();
    ouvrirSur("202600012");
    // A field left: its date written back; a text that is none: the message, emptied, focus
    // back; leaving it lists nothing.
    struct Cas {
        const char *saisi, *ecrit;
        bool message;
    };
    const Cas cas[] = {
        {"5/2/2026", "05/02/2026", false}, {"2026-03-01", "01/03/2026", false},
        {"05.02.26", "05/02/2026", false}, {"", "", false},
        {"31/02/2026", "", true},          {"demain", "", true},
    };
    for (forms::TextBox *champ : {w->Ctx_Mult_Datdeb, w->Ctx_Mult_Datfin})
        for (const Cas &c : cas) {
            SCOPED_TRACE(champ->objectName().toStdString() + " " + c.saisi);
            champ->setFocus();
            champ->setText(QString::fromLatin1(c.saisi));
            QTest::keyClick(champ, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(champ->text(), QString::fromLatin1(c.ecrit));
            EXPECT_EQ(fam->takeMessages(), c.message ? QStringList{"Date incorrecte ..."} : QStringList());
            EXPECT_EQ(champ->hasFocus(), c.message);
            EXPECT_EQ(w->DBG_ImprMult->maxRows(), 0);
        }

    // "Tout sélectionner" both ways, over the user's own ticks.
    w->Ctx_Mult_Datdeb->clear();
    w->Ctx_Mult_Datfin->clear();
    actualiser("", "");
    const QStringList tous{"202600014", "202600012", "202600011"};
    cocher({"202600012"});
    ASSERT_EQ(w->CHK_Selection->value(), 1);
    QTest::mouseClick(w->CHK_Selection, Qt::LeftButton);
    EXPECT_EQ(w->CHK_Selection->value(), 0);
    EXPECT_EQ(coches(), QStringList());
    QTest::mouseClick(w->CHK_Selection, Qt::LeftButton);
    EXPECT_EQ(coches(), tous);
    // Grey counts as unticked.
    w->CHK_Selection->setValue(2);
    w->CHK_Selection_Click();
    EXPECT_EQ(coches(), QStringList());
}

// --- Print, through a stand-in for LibreOffice that records its arguments and the documents

TEST_P(EditionMult, ThePrintHandsTheTickedDocumentsToLibreOffice)
{
    const QString dossier = fam->root() + QStringLiteral("impression/");
    QDir().mkpath(dossier);
    const QString script = fam->root() + QStringLiteral("soffice-imprime.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "out=\"$(dirname \"$0\")/impression\"\n"
                "i=0\n"
                "for a in \"$@\"; do\n"
                "  printf '%s\\n' \"$a\" >> \"$out/args\"\n"
                "  case \"$a\" in *.docx) cp \"$a\" \"$out/copie$i.docx\"; i=$((i+1));; esac\n"
                "done\n"
                "exit ${VOLSKAR_CODE_SORTIE:-0}\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    core::setReglage(QString::fromLatin1(office::cleLibreOffice), script);
    // The workstation's printer: a PDF printer standing for one, or none.
    QString imprimante = fam->root() + QStringLiteral("imprimante.pdf");
    office::setFabriqueImprimante([&imprimante] {
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(imprimante);
        return p;
    });
    open();
    ouvrirSur("202600012");
    taperClient("");
    actualiser("", "");
    const auto imprimer = [&] {
        QDir(dossier).removeRecursively();
        QDir().mkpath(dossier);
        fam->takeMessages();
        QTest::mouseClick(w->Cmd_OK_Impression, Qt::LeftButton);
        QApplication::processEvents();
        return fam->takeMessages();
    };
    const auto lancement = [&] {
        return QString::fromUtf8(contenu(dossier + "args")).split('\n', Qt::SkipEmptyParts);
    };

    // The ticked rows only, in row order, in one run with LibreOffice's print option; a shared
    // document is printed for each of its rows.
    cocher({"202600016", "202600012", "R2600011", "202600011"});
    EXPECT_EQ(imprimer(),
              QStringList{"Impression : 4 document(s) envoyé(s) à l'imprimante " + imprimante + "."});
    const QStringList args = lancement();
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.contains("--headless"));
    EXPECT_TRUE(args.contains("--norestore"));
    const qsizetype p = args.indexOf("-p");
    ASSERT_GE(p, 0);
    const QStringList entrees = args.mid(p + 1);
    ASSERT_EQ(entrees.size(), 4);
    for (const QString &e : entrees)
        EXPECT_TRUE(e.endsWith(".docx")) << e.toStdString();
    const QString attendus[] = {document("202600016", Dossier::Base), document("202600012", Dossier::Base),
                                document("202600011", Dossier::Documents),
                                document("202600011", Dossier::Documents)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(contenu(dossier + QStringLiteral("copie%1.docx").arg(i)), contenu(attendus[i])) << i;
    EXPECT_EQ(std::count_if(args.begin(), args.end(),
                            [](const QString &a) { return a.startsWith("-env:UserInstallation="); }),
              1);

    // Without a printer: said, and nothing handed to LibreOffice.
    imprimante.clear();
    EXPECT_EQ(imprimer(),
              QStringList{"Impression : Impression impossible : aucune imprimante n'est installée."});
    EXPECT_FALSE(QFile::exists(dossier + "args"));
    imprimante = fam->root() + QStringLiteral("imprimante.pdf");

    // Nothing ticked, an empty grid: nothing printed.
    cocher({});
    EXPECT_EQ(imprimer(), QStringList{"Sélection vide !"});
    EXPECT_FALSE(QFile::exists(dossier + "args"));
    // A document deleted since the listing: said, and none printed.
    cocher({"202600015", "202600014"});
    const QString doc14 = document("202600014", Dossier::Documents);
    const QByteArray garde = contenu(doc14);
    QFile::remove(doc14);
    QStringList m = imprimer();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.first().startsWith("Impression : Impossible de lire ")) << m.first().toStdString();
    EXPECT_FALSE(QFile::exists(dossier + "args"));
    {
        QFile f(doc14);
        f.open(QIODevice::WriteOnly);
        f.write(garde);
    }
    // LibreOffice ending with an error.
    qputenv("VOLSKAR_CODE_SORTIE", "3");
    m = imprimer();
    qunsetenv("VOLSKAR_CODE_SORTIE");
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.first().startsWith("Impression : LibreOffice n'a pas imprimé (code de sortie 3)"))
        << m.first().toStdString();
    // No LibreOffice.
    core::setReglage(QString::fromLatin1(office::cleLibreOffice), QString(fam->root() + "absent/soffice"));
    m = imprimer();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.first().startsWith("Impression : LibreOffice (")) << m.first().toStdString();
    w->DBG_ImprMult->setMaxRows(0);
    EXPECT_EQ(imprimer(), QStringList{"Liste vide !!"});
}

// --- The mail's refusals, before any PDF

TEST_P(EditionMult, TheMailsRefusals)
{
    open();
    ouvrirSur("202600012");
    const auto envoyer = [&] {
        fam->takeMessages();
        QTest::mouseClick(w->Cmd_OK_MailMult, Qt::LeftButton);
        QApplication::processEvents();
        return fam->takeMessages();
    };
    const QString nonEditee = " n'a pas été éditée !! Elle ne pourra être jointe au mail... ";
    // Opened: an empty grid.
    EXPECT_EQ(envoyer(), QStringList{"Liste vide !!"});
    actualiser("", "");
    cocher({});
    EXPECT_EQ(envoyer(), QStringList{"Sélection vide !"});
    // Ticked rows not marked edited: each said, none mailed.
    cocher({"202600014", "202600011"});
    for (const char *n : {"202600014", "202600011"})
        w->DBG_ImprMult->setCellValue(ligneMult(n), 6, false);
    EXPECT_EQ(envoyer(), (QStringList{"La facture 202600014" + nonEditee, "La facture 202600011" + nonEditee,
                                      "Sélection vide !"}));
    // A document deleted since the listing: the run stops before any PDF.
    actualiser("", "");
    QFile::remove(document("202600011", Dossier::Documents));
    EXPECT_EQ(envoyer(), QStringList{"L'édition de la facture n'a pas été effectuée."});
    EXPECT_FALSE(QFile::exists(office::cheminPdf(document("202600012", Dossier::Base))));
    // Two customers' invoices.
    taperClient("");
    actualiser("", "");
    cocher({"202600015", "202600012"});
    EXPECT_EQ(envoyer(), QStringList{"Les factures choisies sont de plusieurs clients."});
    EXPECT_TRUE(messagesMail().isEmpty());
    EXPECT_FALSE(QFile::exists(office::cheminPdf(document("202600015", Dossier::Documents))));
}

// --- The demo's invoices as the demo leaves them

class EditionMultDemo : public EditionMult
{
protected:
    bool casDeTest() const override { return false; }
    QString numero(const QString &client, const QDate &date) const
    {
        return ctx()
            .Db_Appli
            ->scalar("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_CodCli = ? AND TFAC_DatFact = ? AND "
                     "TFAC_NumFact NOT LIKE 'PF%'",
                     {client, date})
            .toString();
    }
};

TEST_P(EditionMultDemo, TheDemoCustomersEditedInvoices)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "the demo's documents lie beside its own database";
    open();
    // TRANS02's summer: every invoice edited but the last, newest first.
    const QString dernier = numero("TRANS02", QDate(2024, 8, 6));
    ouvrirSur(dernier);
    EXPECT_EQ(w->DBC_Codcli_Mult->currentText(), "TRANS02");
    actualiser("01/07/2024", "31/08/2024");
    QStringList ete;
    for (const QDate &d :
         {QDate(2024, 8, 21), QDate(2024, 8, 6), QDate(2024, 7, 29), QDate(2024, 7, 17), QDate(2024, 7, 3)})
        ete << numero("TRANS02", d);
    EXPECT_EQ(grille(), ete);
    EXPECT_FALSE(grille().contains(numero("TRANS02", QDate(2024, 8, 28))));
    EXPECT_EQ(w->DBG_ImprMult->cellText(1, 8), core::Rep_Fichiers_Appli() + ete.first().right(7) + ".FAC");
    // The credit note's document in the documents folder; CARRO01's invoice, a customer without
    // mail address.
    actualiser("", "");
    bool dansDocuments = false;
    for (int row = 1; row <= w->DBG_ImprMult->maxRows(); ++row)
        dansDocuments |= w->DBG_ImprMult->cellText(row, 8).startsWith(ui::Rep_Doc());
    EXPECT_TRUE(dansDocuments);
    taperClient("CARRO01");
    actualiser("", "");
    ASSERT_FALSE(grille().isEmpty());
    EXPECT_TRUE(w->DBG_ImprMult->cellText(1, 8).startsWith(ui::Rep_Doc()));
    EXPECT_TRUE(ctx().Db_Appli->scalar("SELECT TCLI_EMAIL FROM TCLI WHERE TCLI_CODE = 'CARRO01'").isNull());
    EXPECT_EQ(fam->takeMessages(), QStringList());
}

// The demo's TRANS02 summer mailed as it is in the program: to its billing address.
class EditionMultDemoPdf : public EditionMultDemo
{
};

TEST_P(EditionMultDemoPdf, TheDemoCustomersInvoicesMailed)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "the demo's documents lie beside its own database";
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    open();
    ouvrirSur(numero("TRANS02", QDate(2024, 8, 6)));
    actualiser("01/07/2024", "31/07/2024");
    ASSERT_EQ(grille().size(), 3);
    fam->takeMessages();
    QTest::mouseClick(w->Cmd_OK_MailMult, Qt::LeftButton);
    EXPECT_EQ(fam->takeMessages(), QStringList());
    ASSERT_EQ(messagesMail().size(), 1);
    const QString eml = QString::fromUtf8(contenu(brouillons() + messagesMail().first()));
    EXPECT_TRUE(eml.contains("\r\nTo: factures@lefevre.example\r\n"));
    QStringList attendues;
    for (const QString &n : grille())
        attendues << n.right(7) + ".PDF";
    EXPECT_EQ(pieces(eml), attendues);
}

// --- With LibreOffice: the PDFs and the message

class EditionMultPdf : public EditionMult
{
};

TEST_P(EditionMultPdf, TheTickedInvoicesMailedAsPdfs)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wordtest::haveProgram(QStringLiteral("pdftotext")), "pdftotext (poppler-utils)");
    open();
    ouvrirSur("202600012");
    struct Cas {
        const char *nom, *client;
        QStringList coches;
        const char *destinataire;
        QStringList pieces;   // attachments, in the message's order
        QStringList factures; // the invoice each PDF shows
        QStringList messages;
    };
    const QString nonEditee = " n'a pas été éditée !! Elle ne pourra être jointe au mail... ";
    const Cas cas[] = {
        {"billing address, an unticked row",
         "MULTCLI",
         {"202600014", "202600011"},
         "compta@multcli.example",
         {"2600014.PDF", "2600011.PDF"},
         {"202600014", "202600011"},
         {}},
        {"general address only",
         "GENCLI",
         {"202600015"},
         "contact@gencli.example",
         {"2600015.PDF"},
         {"202600015"},
         {}},
        // R2600011 by the document it shares with 202600011.
        {"no address, a shared document",
         "NOMAIL",
         {"202600016", "R2600011"},
         "",
         {"2600016.PDF", "2600011.PDF"},
         {"202600016", "202600011"},
         {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        taperClient(QString::fromLatin1(c.client));
        actualiser("", "");
        cocher(c.coches);
        QDir(brouillons()).removeRecursively();
        fam->takeMessages();
        QTest::mouseClick(w->Cmd_OK_MailMult, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(fam->takeMessages(), c.messages);
        const QStringList mails = messagesMail();
        ASSERT_EQ(mails.size(), 1);
        const QString eml = QString::fromUtf8(contenu(brouillons() + mails.first()));
        if (*c.destinataire)
            EXPECT_TRUE(
                eml.contains(QStringLiteral("\r\nTo: ") + QString::fromLatin1(c.destinataire) + "\r\n"))
                << eml.left(600).toStdString();
        else
            EXPECT_FALSE(eml.contains("\r\nTo:"));
        EXPECT_TRUE(eml.contains("\r\nSubject: Factures"));
        EXPECT_EQ(pieces(eml), c.pieces);
        for (int i = 0; i < c.pieces.size(); ++i) {
            const int row = ligneMult(c.coches.at(i));
            const QString pdf = office::cheminPdf(w->DBG_ImprMult->cellText(row, 8));
            // Beside its document, attached as it was written, and showing its invoice.
            ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
            EXPECT_EQ(pieceJointe(eml, c.pieces.at(i)), contenu(pdf));
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("FACTURE " + c.factures.at(i)));
        }
    }
    // A row ticked but not edited is left out, the others mailed.
    taperClient("MULTCLI");
    actualiser("", "");
    w->DBG_ImprMult->setCellValue(ligneMult("202600014"), 6, false);
    QDir(brouillons()).removeRecursively();
    fam->takeMessages();
    QTest::mouseClick(w->Cmd_OK_MailMult, Qt::LeftButton);
    EXPECT_EQ(fam->takeMessages(), QStringList{"La facture 202600014" + nonEditee});
    ASSERT_EQ(messagesMail().size(), 1);
    EXPECT_EQ(pieces(QString::fromUtf8(contenu(brouillons() + messagesMail().first()))),
              (QStringList{"2600012.PDF", "2600011.PDF"}));
    // A converter that writes nothing: the trap, and no message.
    core::setReglage(QString::fromLatin1(office::cleLibreOffice), QStringLiteral("true"));
    QDir(brouillons()).removeRecursively();
    QTest::mouseClick(w->Cmd_OK_MailMult, Qt::LeftButton);
    const QStringList m = fam->takeMessages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m.at(1).startsWith("Proc. OK mail mult : ")) << m.at(1).toStdString();
    EXPECT_TRUE(messagesMail().isEmpty());
}

INSTANTIER_MOTEURS(EditionMult);
INSTANTIER_MOTEURS(EditionMultPdf);
INSTANTIER_MOTEURS(EditionMultDemo);
INSTANTIER_MOTEURS(EditionMultDemoPdf);

} // namespace
