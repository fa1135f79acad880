// The invoice window's mails and grouped edition offscreen on the demo family, both engines: the
// panel's list, the grouped document read back, the multiple mail's refusals, and (with
// LibreOffice) the PDFs and the messages handed to the mail client.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "invoicing/ffacgen.h"
#include "invoicing/mailfac.h"
#include "office/gword.h"
#include "office/pdfmail.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ventes.h"
#include "word/application.h"
#include "word/document.h"
#include "word/libreoffice.h"
#include "word/table.h"
#include "wordtestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;

namespace {

QString lire(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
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

QByteArray contenu(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class FfacgenMail : public ::testing::TestWithParam<db::Engine>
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
        QDir().mkpath(montres());
        QDir().mkpath(brouillons());
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte),
                         QString(QStringLiteral("cp -t ") + montres()));
        core::setReglage(QString::fromLatin1(office::cleVisionneusePdf),
                         QString(QStringLiteral("cp -t ") + montres()));
        core::setReglage(QString::fromLatin1(office::cleClientMail), QStringLiteral("true"));
        core::setReglage(QString::fromLatin1(office::cleBrouillonsMail), brouillons());
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        factures();
        // The grouped template with the files beside the database (on a server, the family's).
        const QString modele = core::Rep_Fichiers_Appli() + QStringLiteral("FACGENMult.dotx");
        if (!QFile::exists(modele))
            QFile::copy(QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/FACGENMult.dotx"), modele);
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        ctx().Obj_Word.reset();
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    QString montres() const { return fam->root() + QStringLiteral("montres/"); }
    QString brouillons() const { return fam->root() + QStringLiteral("brouillons/"); }

    // A customer with both addresses and its invoices: five custom-job invoices over three months
    // (carriage and fee on the first, the third on a job that is gone), and rows the list and
    // the grouped document leave out.
    void factures()
    {
        auto &d = *ctx().Db_Appli;
        d.execute(
            "INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_EMAIL, TCLI_EMAILFACT, TCLI_CondPaie, TCLI_ModPaie, "
            "TCLI_TVAINTRA, TCLI_Contact1) VALUES ('MAILCLI', 'Frigos Mailés', 'info@mailcli.example', "
            "'compta@mailcli.example', '45N', 'VIR', 'FR12345678901', 'M. Poste')");
        d.execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_EMAIL) VALUES ('AUTRECLI', 'Autre', NULL)");
        d.execute(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_NumDev, "
            "TAFF_Immatr) VALUES ('T9001', 'F', 'MAILCLI', ?, 'Caisse isotherme', 'D-77', 'ZZ-001-ZZ')",
            {QDate(2024, 1, 2)});
        struct F {
            const char *num, *cli, *aff, *typ;
            QDate date;
            double ht, tva, port, frais;
        };
        const F rows[] = {
            {"F25001", "MAILCLI", "T9001", "SPE", QDate(2025, 3, 5), 200, 40, 50, 8.5},
            {"F25002", "MAILCLI", "T9001", "SPE", QDate(2025, 3, 20), 100, 20, 0, 0},
            {"F25003", "MAILCLI", "T9999", "SPE", QDate(2025, 4, 2), 300, 60, 0, 0},
            {"F25004", "MAILCLI", "T9001", "SPE", QDate(2025, 4, 15), 400, 80, 0, 0},
            {"F25005", "MAILCLI", "T9001", "SPE", QDate(2025, 5, 1), 500, 100, 0, 0},
            {"PF-T9001", "MAILCLI", "T9001", "SPE", QDate(2025, 4, 1), 900, 180, 0, 0},
            {"A25001", "MAILCLI", "T9001", "SPE", QDate(2025, 4, 3), -50, -10, 0, 0},
            {"F25006", "MAILCLI", "T9001", "SPE", QDate(2025, 4, 4), 0, 0, 0, 0},
            {"F25007", "MAILCLI", "*", "SPE", QDate(2025, 4, 5), 70, 14, 0, 0},
            {"F25008", "MAILCLI", nullptr, "SPE", QDate(2025, 4, 6), 80, 16, 0, 0},
            {"F25009", "MAILCLI", "T9001", "STD", QDate(2025, 4, 7), 90, 18, 0, 0},
            {"F25010", "AUTRECLI", "T9001", "SPE", QDate(2025, 4, 8), 110, 22, 0, 0},
        };
        for (const F &f : rows)
            d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, "
                      "TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_NumAff, "
                      "TFAC_TypAff, TFAC_condpaie, TFAC_TxESC) VALUES (?, ?, ?, ?, ?, ?, ?, '1', '1', ?, ?, "
                      "'45N', 5)",
                      {QString::fromLatin1(f.num), QString::fromLatin1(f.cli), f.date, f.ht, f.tva, f.port,
                       f.frais, f.aff ? QVariant(QString::fromLatin1(f.aff)) : QVariant(),
                       QString::fromLatin1(f.typ)});
    }

    // The invoice's document, as "E&diter" leaves it: a .docx under its .FAC name, in the
    // documents folder unless said otherwise.
    QString editer(const QString &numero, const QString &dossier = {})
    {
        word::Application app;
        word::Document *doc = app.add();
        doc->selection().typeText(QStringLiteral("FACTURE ") + numero + QStringLiteral("\rTotal TTC 238.00"));
        const QString chemin = (dossier.isEmpty() ? ui::Rep_Doc() + QLatin1Char('/') : dossier) +
                               numero.right(7) + QStringLiteral(".FAC");
        EXPECT_TRUE(doc->saveAs(chemin));
        return chemin;
    }

    FFACGEN &open()
    {
        delete w;
        w = new FFACGEN;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    // The list's row of an invoice made current, then the panel opened on its customer.
    void panneau(const QString &numero)
    {
        w->DBG_Liste->fetchAll();
        int ligne = 0;
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero)
                ligne = row;
        ASSERT_GT(ligne, 0) << numero.toStdString();
        w->DBG_Liste->setActiveCell(ligne, 1);
        w->DBD_FAC->moveTo(ligne - 1);
        w->Cmd_Editer_Mult_Click();
    }
    QStringList grille() const
    {
        QStringList l;
        for (int row = 1; row <= w->DBG_ImprMult->maxRows(); ++row)
            l << w->DBG_ImprMult->cellText(row, 2) + (w->DBG_ImprMult->cellText(row, 6) == "1" ? "*" : "");
        return l;
    }
    void cocher(const QStringList &numeros)
    {
        w->OPT_ChoixFact[1]->setChecked(true);
        w->OPT_ChoixFact_Click(1);
        for (int row = 1; row <= w->DBG_ImprMult->maxRows(); ++row)
            w->DBG_ImprMult->setCellValue(row, 1, numeros.contains(w->DBG_ImprMult->cellText(row, 2)));
    }
    QStringList messagesDe(const QStringList &all) const
    {
        QStringList l;
        for (const QString &m : all)
            if (!m.startsWith(QStringLiteral("Generer")))
                l << m;
        return l;
    }
    QStringList documentsMult() const
    {
        return QDir(ui::Rep_Doc()).entryList({QStringLiteral("MULT_*.docx")}, QDir::Files, QDir::Name);
    }
    QStringList messagesMail() const
    {
        return QDir(brouillons()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

// --- The list of the panel

TEST_P(FfacgenMail, TheListKeepsTheCustomersQualifyingInvoices)
{
    open();
    editer(QStringLiteral("F25002"));
    // Beside the database rather than in the documents folder: found all the same.
    editer(QStringLiteral("F25004"), core::Rep_Fichiers_Appli());
    panneau(QStringLiteral("F25001"));
    EXPECT_EQ(w->Ctx_Codcli_Mult->text(), QStringLiteral("MAILCLI"));
    EXPECT_TRUE(w->Frm_Mult->isVisible());
    EXPECT_FALSE(w->DBG_ImprMult->changeMade());
    struct Cas {
        const char *debut, *fin;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"", "", {"F25005", "F25004*", "F25003", "F25002*", "F25001"}},
        {"01/04/2025", "", {"F25005", "F25004*", "F25003"}},
        {"", "20/03/2025", {"F25002*", "F25001"}},
        {"20/03/2025", "02/04/2025", {"F25003", "F25002*"}},
        {"01/01/2020", "31/12/2020", {}},
    };
    for (const Cas &c : cas) {
        w->Ctx_Mult_Datdeb->setText(QString::fromLatin1(c.debut));
        w->Ctx_Mult_Datfin->setText(QString::fromLatin1(c.fin));
        w->Liste_Mult();
        EXPECT_EQ(grille(), c.attendu) << c.debut << " - " << c.fin;
    }
    // A date field that is no date: its message, the grid as it was.
    w->Ctx_Mult_Datdeb->setText(QStringLiteral("32/13/2025"));
    fam->takeMessages();
    w->Liste_Mult();
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Liste mult: ")));
    EXPECT_TRUE(grille().isEmpty());

    // The list mode keeps the dates; the panel reopened on another customer keeps them too.
    w->Ctx_Mult_Datdeb->setText(QStringLiteral("01/04/2025"));
    w->Ctx_Mult_Datfin->setText(QString());
    cocher({});
    EXPECT_FALSE(w->Ctx_Mult_Datdeb->isEnabled());
    EXPECT_TRUE(w->DBG_ImprMult->isEnabled());
    panneau(QStringLiteral("F25010"));
    EXPECT_EQ(w->Ctx_Codcli_Mult->text(), QStringLiteral("AUTRECLI"));
    EXPECT_EQ(w->Ctx_Mult_Datdeb->text(), QStringLiteral("01/04/2025"));
    EXPECT_TRUE(w->Ctx_Mult_Datdeb->isEnabled());
    EXPECT_EQ(grille(), QStringList{QStringLiteral("F25010")});
    // The fill and the ticks do not count as an entry of the invoice; closing keeps the dates.
    w->DBG_ImprMult->setChangeMade(true);
    w->Cmd_Fermer_Mult_Click();
    EXPECT_FALSE(w->Frm_Mult->isVisible());
    EXPECT_FALSE(w->DBG_ImprMult->changeMade());
    EXPECT_EQ(w->Ctx_Mult_Datdeb->text(), QStringLiteral("01/04/2025"));
    // An empty customer code lists nothing.
    w->Ctx_Codcli_Mult->setText(QString());
    w->Liste_Mult();
    EXPECT_TRUE(grille().isEmpty());
}

// --- The grouped document

struct Tableau {
    QStringList lignes; // the rows below the heading, cells joined by "|"
    QString signet(const QString &nom) const { return signets.value(nom, QStringLiteral("<none>")); }
    QHash<QString, QString> signets;
};

Tableau relire(const QString &docx)
{
    Tableau t;
    word::Application app;
    word::Document *doc = app.open(docx, true);
    const word::Table table = doc->table(1);
    for (int r = 2; r <= table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= table.cellCount(r); ++c)
            cells << table.cell(r, c).range().text();
        t.lignes << cells.join(QLatin1Char('|'));
    }
    for (const char *nom : {"SMTHT", "SMTTVA", "MTHTPORT", "MTTVAPORT", "MTHTFRAISFAC", "MTTVAFRAISFAC",
                            "STTC", "SCOND", "DATREGL", "TVAINTRA", "NUMAFF"})
        if (doc->bookmarks().exists(QString::fromLatin1(nom)))
            t.signets.insert(QString::fromLatin1(nom),
                             doc->bookmarks().range(QString::fromLatin1(nom)).text());
    return t;
}

// Two grouped documents of one customer made one after the other (often within one second):
// the second never replaces the first.
TEST_P(FfacgenMail, TwoGroupedDocumentsInARowAreTwoFiles)
{
    open();
    panneau(QStringLiteral("F25003"));
    w->OPT_ChoixFact[0]->setChecked(true);
    w->Liste_Mult();
    cocher({QStringLiteral("F25002")});
    for (const QString &f : documentsMult())
        QFile::remove(ui::Rep_Doc() + QLatin1Char('/') + f);
    for (int i = 0; i < 2; ++i) {
        forms::testing::queueAnswer(QMessageBox::Yes);
        w->Cmd_OK_Mult_Click();
    }
    const QStringList docs = documentsMult();
    ASSERT_EQ(docs.size(), 2) << docs.join(QLatin1Char(' ')).toStdString();
    for (const QString &d : docs)
        EXPECT_EQ(
            relire(ui::Rep_Doc() + QLatin1Char('/') + d).lignes.value(0).section(QLatin1Char('|'), 1, 1),
            QStringLiteral("F25002"));
}

TEST_P(FfacgenMail, TheGroupedDocumentListsTheInvoicesInNumberOrder)
{
    open();
    panneau(QStringLiteral("F25003"));
    struct Cas {
        const char *nom;
        bool periode;
        const char *debut, *fin;
        QStringList coches;
        QStringList numeros; // the invoices written, in their rows
        int lignes;          // table rows below the heading
        const char *entete;  // the invoice the form shows afterwards
    };
    const Cas cas[] = {
        // The period takes every custom-job invoice of the customer, credit notes included.
        {"period",
         true,
         "01/03/2025",
         "04/04/2025",
         {},
         {"A25001", "F25001", "F25002", "F25003", "F25006"},
         5,
         "F25006"},
        {"one ticked", false, "", "", {"F25002"}, {"F25002"}, 2, "F25002"},
        {"two ticked", false, "", "", {"F25004", "F25002"}, {"F25002", "F25004"}, 2, "F25004"},
        {"five ticked",
         false,
         "",
         "",
         {"F25005", "F25003", "F25001", "F25004", "F25002"},
         {"F25001", "F25002", "F25003", "F25004", "F25005"},
         5,
         "F25005"},
        {"ticked within the dates",
         false,
         "01/04/2025",
         "30/04/2025",
         {"F25001", "F25004"},
         {"F25004"},
         2,
         "F25004"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        w->Ctx_Mult_Datdeb->setText(QString::fromLatin1(c.debut));
        w->Ctx_Mult_Datfin->setText(QString::fromLatin1(c.fin));
        w->OPT_ChoixFact[0]->setChecked(true);
        w->Liste_Mult();
        if (!c.periode)
            cocher(c.coches);
        for (const QString &f : documentsMult())
            QFile::remove(ui::Rep_Doc() + QLatin1Char('/') + f);
        fam->takeMessages();
        forms::testing::queueAnswer(QMessageBox::Yes);
        w->Cmd_OK_Mult_Click();
        EXPECT_EQ(fam->takeMessages(), QStringList{QStringLiteral("Confirmez")});
        const QStringList docs = documentsMult();
        ASSERT_EQ(docs.size(), 1);
        EXPECT_TRUE(docs.first().startsWith(QStringLiteral("MULT_MAILCLI")));
        const Tableau t = relire(ui::Rep_Doc() + QLatin1Char('/') + docs.first());
        ASSERT_EQ(t.lignes.size(), c.lignes) << t.lignes.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < c.numeros.size(); ++i)
            EXPECT_EQ(t.lignes.at(i).section(QLatin1Char('|'), 1, 1), c.numeros.at(i));
        for (int i = int(c.numeros.size()); i < c.lignes; ++i)
            EXPECT_EQ(t.lignes.at(i), QStringLiteral("|||||||||||")) << "an empty row";
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), QString::fromLatin1(c.entete));
        EXPECT_EQ(t.signet(QStringLiteral("SCOND")), QStringLiteral("45 jours net par Virement"));
        EXPECT_EQ(t.signet(QStringLiteral("TVAINTRA")), QStringLiteral("FR12345678901 "));
        {
            // Made from the template the program ships: its headers and footers keep no
            // placeholder and nothing provisional.
            const QString chemin = ui::Rep_Doc() + QLatin1Char('/') + docs.first();
            word::Application app;
            word::Document *d = app.open(chemin, true);
            QString tout;
            for (word::HeaderFooterKind k :
                 {word::HeaderFooterKind::FirstPage, word::HeaderFooterKind::Primary})
                tout += d->header(1, k).text() + d->footer(1, k).text();
            const QRegularExpressionMatch reste =
                QRegularExpression(
                    QStringLiteral("XXXX|RAISON SOCIALE|adresse \\d|livraison \\d|Document provisoire"))
                    .match(tout);
            EXPECT_FALSE(reste.hasMatch()) << reste.captured().toStdString() << "\n" << tout.toStdString();
            EXPECT_TRUE(tout.contains(QStringLiteral("VOLSKAR - conditions générales au verso")))
                << tout.toStdString();
        }
        // The fourth case's cells and sums: carriage and fee of F25001, T9999 gone.
        if (!c.periode && c.numeros.size() == 5) {
            EXPECT_EQ(t.lignes.at(0), QStringLiteral("T9001|F25001|05/03/2025|Caisse isotherme|D-77|BLT9001|"
                                                     "ZZ-001-ZZ|  200.00|  40.00|  240.00|"
                                                     "45 jours net par Virement|19/04/2025"));
            EXPECT_EQ(t.lignes.at(2),
                      QStringLiteral("T9999|F25003|02/04/2025|||BL||  300.00|  60.00|  360.00|"
                                     "45 jours net par Virement|17/05/2025"));
            EXPECT_EQ(t.signet(QStringLiteral("SMTHT")), QStringLiteral(" 1 500.00"));
            EXPECT_EQ(t.signet(QStringLiteral("SMTTVA")), QStringLiteral("  300.00"));
            EXPECT_EQ(t.signet(QStringLiteral("MTHTPORT")), QStringLiteral("50.00"));
            EXPECT_EQ(t.signet(QStringLiteral("MTTVAPORT")), QStringLiteral("10.00"));
            EXPECT_EQ(t.signet(QStringLiteral("MTHTFRAISFAC")), QStringLiteral("8.50"));
            EXPECT_EQ(t.signet(QStringLiteral("MTTVAFRAISFAC")), QStringLiteral("1.70"));
            EXPECT_EQ(t.signet(QStringLiteral("STTC")), QStringLiteral(" 1 870.20"));
            // 45 days net from the header invoice's date.
            EXPECT_EQ(t.signet(QStringLiteral("DATREGL")), QStringLiteral("15/06/2025"));
        }
        if (c.numeros == QStringList{QStringLiteral("F25002")}) {
            // Without carriage or fee those bookmarks keep the template's text, none in the
            // shipped template.
            EXPECT_EQ(t.signet(QStringLiteral("MTHTPORT")), QString());
            EXPECT_EQ(t.signet(QStringLiteral("MTTVAFRAISFAC")), QString());
            EXPECT_EQ(t.signet(QStringLiteral("STTC")), QStringLiteral("  120.00"));
        }
    }
}

// Two invoices of one customer under different payment terms: each row prints its own terms and
// the due date they give, and the terms at the foot are those of the invoice whose due date is
// printed beside them (the header's), not the customer's.
TEST_P(FfacgenMail, TheGroupedDocumentsDueDatesFollowTheirOwnInvoices)
{
    fam->run(2, "UPDATE TFAC SET TFAC_condpaie = '30F', TFAC_ModRegl = 'CHQ' WHERE TFAC_NumFact = 'F25002'");
    open();
    panneau(QStringLiteral("F25002"));
    w->Ctx_Mult_Datdeb->setText(QString());
    w->Ctx_Mult_Datfin->setText(QString());
    w->Liste_Mult();
    cocher({QStringLiteral("F25001"), QStringLiteral("F25002")});
    for (const QString &f : documentsMult())
        QFile::remove(ui::Rep_Doc() + QLatin1Char('/') + f);
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_OK_Mult, Qt::LeftButton);
    const QStringList docs = documentsMult();
    ASSERT_EQ(docs.size(), 1) << fam->takeMessages().join(QLatin1Char('|')).toStdString();
    const Tableau t = relire(ui::Rep_Doc() + QLatin1Char('/') + docs.first());
    ASSERT_EQ(t.lignes.size(), 2);
    // F25001 of 05/03/2025, 45 days net; F25002 of 20/03/2025, 30 days end of month then the 10th.
    EXPECT_TRUE(t.lignes.at(0).endsWith(QStringLiteral("|45 jours net par Virement|19/04/2025")))
        << t.lignes.at(0).toStdString();
    EXPECT_TRUE(t.lignes.at(1).endsWith(QStringLiteral("|30 jours FDM le 10 par Chèque|10/05/2025")))
        << t.lignes.at(1).toStdString();
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), QStringLiteral("F25002"));
    EXPECT_EQ(t.signet(QStringLiteral("SCOND")), QStringLiteral("30 jours FDM le 10 par Chèque"));
    EXPECT_EQ(t.signet(QStringLiteral("DATREGL")), QStringLiteral("10/05/2025"));
}

TEST_P(FfacgenMail, TheGroupedDocumentsRefusalsComeInTheirOrder)
{
    open();
    panneau(QStringLiteral("F25001"));
    const auto run = [&](QMessageBox::StandardButton answer = QMessageBox::NoButton) {
        fam->takeMessages();
        if (answer != QMessageBox::NoButton)
            forms::testing::queueAnswer(answer);
        w->Cmd_OK_Mult_Click();
        return fam->takeMessages();
    };
    // Period mode: any of the three fields empty.
    for (const auto &[cli, debut, fin] :
         {std::tuple{"MAILCLI", "", "30/04/2025"}, std::tuple{"MAILCLI", "01/03/2025", ""},
          std::tuple{"", "01/03/2025", "30/04/2025"}}) {
        w->Ctx_Codcli_Mult->setText(QString::fromLatin1(cli));
        w->Ctx_Mult_Datdeb->setText(QString::fromLatin1(debut));
        w->Ctx_Mult_Datfin->setText(QString::fromLatin1(fin));
        EXPECT_EQ(run(), QStringList{QStringLiteral("Critères de sélection de période incomplets")});
    }
    // A date that is no date, in either field.
    w->Ctx_Codcli_Mult->setText(QStringLiteral("MAILCLI"));
    w->Ctx_Mult_Datdeb->setText(QStringLiteral("01/03/2025"));
    w->Ctx_Mult_Datfin->setText(QStringLiteral("31/02/2025"));
    EXPECT_EQ(run(), QStringList{QStringLiteral("Date incorrecte.")});
    // A customer gone, in both modes; the customer record set back on its first row.
    w->Ctx_Codcli_Mult->setText(QStringLiteral("PARTI"));
    w->Ctx_Mult_Datdeb->setText(QStringLiteral("01/03/2025"));
    w->Ctx_Mult_Datfin->setText(QStringLiteral("30/04/2025"));
    EXPECT_EQ(run(), QStringList{QStringLiteral("Le client n'existe plus")});
    EXPECT_FALSE(ctx().Rs_TCLI->eof());
    w->Ctx_Codcli_Mult->setText(QStringLiteral("MAILCLI"));
    // A period without invoices; then No to the confirmation.
    w->Ctx_Mult_Datdeb->setText(QStringLiteral("01/01/2020"));
    w->Ctx_Mult_Datfin->setText(QStringLiteral("31/01/2020"));
    EXPECT_EQ(run(), QStringList{QStringLiteral("Sélection vide")});
    w->Ctx_Mult_Datdeb->setText(QString());
    w->Ctx_Mult_Datfin->setText(QString());
    w->Liste_Mult();
    cocher({QStringLiteral("F25001")});
    EXPECT_EQ(run(QMessageBox::No), QStringList{QStringLiteral("Confirmez")});
    // Nothing ticked: no document.
    cocher({});
    EXPECT_EQ(run(), QStringList{QStringLiteral("Sélection vide")});
    // An empty grid.
    w->DBG_ImprMult->setMaxRows(0);
    EXPECT_EQ(run(), QStringList{QStringLiteral("Liste vide !!")});
    EXPECT_TRUE(documentsMult().isEmpty());

    // A template without any column bookmark: its message, the document left unfilled, unsaved.
    w->Liste_Mult();
    cocher({QStringLiteral("F25001")});
    word::Application app;
    word::Document *doc = app.add();
    doc->selection().typeText(QStringLiteral("Relevé sans tableau"));
    const QString modele = core::Rep_Fichiers_Appli() + QStringLiteral("FACGENMult.dotx");
    QFile::remove(modele);
    ASSERT_TRUE(doc->saveAs(modele));
    const QStringList incomplet = run(QMessageBox::Yes);
    ASSERT_EQ(incomplet.size(), 2);
    EXPECT_TRUE(incomplet.at(1).startsWith(QStringLiteral("Votre modèle de facture est incomplet.")));
    EXPECT_TRUE(incomplet.at(1).endsWith(QStringLiteral("Il ne décrit pas les lignes détail")));
    EXPECT_TRUE(documentsMult().isEmpty());
    // No template at all: the template's own message.
    QFile::remove(modele);
    const QStringList sansModele = run(QMessageBox::Yes);
    ASSERT_EQ(sansModele.size(), 3);
    EXPECT_TRUE(sansModele.at(1).startsWith(QStringLiteral("Le modèle WORD <")));
    EXPECT_TRUE(documentsMult().isEmpty());
}

// --- The multiple mail: its refusals, before any PDF

TEST_P(FfacgenMail, TheMultipleMailsRefusals)
{
    open();
    editer(QStringLiteral("F25001"));
    editer(QStringLiteral("F25002"));
    panneau(QStringLiteral("F25001"));
    const auto run = [&] {
        fam->takeMessages();
        w->Cmd_OK_MailMult_Click();
        return fam->takeMessages();
    };
    // Period mode: nothing at all.
    EXPECT_TRUE(run().isEmpty());
    cocher({});
    EXPECT_EQ(run(), QStringList{QStringLiteral("Sélection vide !")});
    cocher({QStringLiteral("F25003"), QStringLiteral("F25004")});
    EXPECT_EQ(run(), (QStringList{
                         QStringLiteral("La facture F25004 n'a pas été éditée !! Elle ne pourra être jointe "
                                        "au mail... "),
                         QStringLiteral("La facture F25003 n'a pas été éditée !! Elle ne pourra être jointe "
                                        "au mail... "),
                         QStringLiteral("Sélection vide !")}));
    // Listed as edited, its document deleted since: the run stops before any PDF.
    cocher({QStringLiteral("F25001"), QStringLiteral("F25002")});
    QFile::remove(invoicing::Document_Facture(QStringLiteral("F25001")));
    EXPECT_EQ(run(), QStringList{QStringLiteral("L'édition de la facture n'a pas été effectuée.")});
    EXPECT_FALSE(QFile::exists(office::cheminPdf(invoicing::Document_Facture(QStringLiteral("F25002")))));
    // Invoices of two customers.
    editer(QStringLiteral("F25001"));
    editer(QStringLiteral("F25010"));
    w->DBG_ImprMult->setMaxRows(3);
    w->DBG_ImprMult->setCellText(1, 2, QStringLiteral("F25001"));
    w->DBG_ImprMult->setCellValue(1, 6, true);
    w->DBG_ImprMult->setCellText(3, 2, QStringLiteral("F25010"));
    w->DBG_ImprMult->setCellValue(3, 6, true);
    w->DBG_ImprMult->setCellValue(3, 1, true);
    w->DBG_ImprMult->setCellValue(1, 1, true);
    EXPECT_EQ(run(), QStringList{QStringLiteral("Les factures choisies sont de plusieurs clients.")});
    w->DBG_ImprMult->setMaxRows(0);
    EXPECT_EQ(run(), QStringList{QStringLiteral("Liste vide !!")});
    EXPECT_TRUE(messagesMail().isEmpty());
}

// --- With LibreOffice: the PDFs and the messages

class FfacgenMailPdf : public FfacgenMail
{
};

TEST_P(FfacgenMailPdf, TheInvoiceMailedAsAPdf)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wordtest::haveProgram(QStringLiteral("pdftotext")), "pdftotext (poppler-utils)");
    open();
    auto &d = *ctx().Db_Appli;
    const QString doc1 = editer(QStringLiteral("F25001"));
    // Beside the database: its PDF there too.
    const QString doc2 = editer(QStringLiteral("F25002"), core::Rep_Fichiers_Appli());
    const auto fiche = [&](const QString &numero) {
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero) {
                w->SST_Onglet->setTab(0);
                w->DBD_FAC->moveTo(row - 1);
                w->SST_Onglet->setTab(1);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << numero.toStdString();
    };
    // On the list page: the focus back to the list, nothing else.
    w->SST_Onglet->setTab(0);
    fam->takeMessages();
    w->Cmd_Mail_click();
    EXPECT_TRUE(fam->takeMessages().isEmpty());
    struct Cas {
        const char *nom, *numero;
        const char *emailFact, *email; // MAILCLI's addresses ("-": Null); the customer gone when both are "x"
        QMessageBox::StandardButton voir;
        const char *destinataire;
    };
    const Cas cas[] = {
        {"both addresses, Yes", "F25001", "compta@mailcli.example", "info@mailcli.example", QMessageBox::Yes,
         "compta@mailcli.example"},
        {"billing empty, No", "F25002", "", "info@mailcli.example", QMessageBox::No, "info@mailcli.example"},
        {"billing Null", "F25001", "-", "info@mailcli.example", QMessageBox::No, "info@mailcli.example"},
        {"neither", "F25001", "-", "-", QMessageBox::No, ""},
        {"customer gone", "F25001", "x", "x", QMessageBox::No, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto valeur = [](const char *v) {
            return *v == '-' ? QVariant() : QVariant(QString::fromUtf8(v));
        };
        if (*c.email == 'x')
            d.execute("UPDATE TFAC SET TFAC_CodCli = 'PARTI' WHERE TFAC_NumFact = ?",
                      {QString::fromLatin1(c.numero)});
        else
            d.execute("UPDATE TCLI SET TCLI_EMAILFACT = ?, TCLI_EMAIL = ? WHERE TCLI_CODE = 'MAILCLI'",
                      {valeur(c.emailFact), valeur(c.email)});
        w->DBD_FAC->refresh();
        fiche(QString::fromLatin1(c.numero));
        QDir(brouillons()).removeRecursively();
        QDir(montres()).removeRecursively();
        QDir().mkpath(montres());
        const QString document = QString::fromLatin1(c.numero) == "F25001" ? doc1 : doc2;
        const QString pdf = office::cheminPdf(document);
        QFile::remove(pdf);
        fam->takeMessages();
        forms::testing::queueAnswer(c.voir);
        w->Cmd_Mail_click();
        // The question under its title.
        QStringList attendus = {QStringLiteral("Edition PDF : Visualiser le fichier PDF avant l'envoi ?")};
        if (!*c.destinataire)
            attendus << QStringLiteral("Aucune adresse mail définie dans la fiche client ...");
        EXPECT_EQ(fam->takeMessages(), attendus);
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(document).absolutePath());
        EXPECT_EQ(QFile::exists(montres() + QFileInfo(pdf).fileName()), c.voir == QMessageBox::Yes);
        const QStringList mails = messagesMail();
        ASSERT_EQ(mails.size(), 1);
        const QString eml = lire(brouillons() + mails.first());
        if (*c.destinataire)
            EXPECT_TRUE(eml.contains(QStringLiteral("To: ") + QString::fromLatin1(c.destinataire)))
                << eml.toStdString();
        else
            EXPECT_FALSE(eml.contains(QStringLiteral("To:")));
        EXPECT_EQ(pieceJointe(eml, QFileInfo(pdf).fileName()), contenu(pdf));
        EXPECT_TRUE(eml.contains(QStringLiteral("Subject: =?UTF-8?"))); // "Facture n° ", not ASCII
        if (*c.email == 'x')
            d.execute("UPDATE TFAC SET TFAC_CodCli = 'MAILCLI' WHERE TFAC_NumFact = ?",
                      {QString::fromLatin1(c.numero)});
    }
    // The PDF read back holds the invoice's number and total.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {office::cheminPdf(doc1), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texte.contains(QStringLiteral("FACTURE F25001"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Total TTC 238.00")));

    // Never edited: the message, no PDF, no mail.
    fiche(QStringLiteral("F25003"));
    QDir(brouillons()).removeRecursively();
    fam->takeMessages();
    w->Cmd_Mail_click();
    EXPECT_EQ(fam->takeMessages(),
              QStringList{QStringLiteral("L'édition de la facture n'a pas été effectuée.")});
    EXPECT_TRUE(messagesMail().isEmpty());
    // A converter that writes nothing: its message, and no mail.
    core::setReglage(QString::fromLatin1(office::cleLibreOffice), QStringLiteral("true"));
    fiche(QStringLiteral("F25001"));
    QFile::remove(office::cheminPdf(doc1));
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_Mail_click();
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("Generer PDF : ")));
    EXPECT_TRUE(messagesMail().isEmpty());
    // A new invoice's empty number: nothing.
    w->CTX_FAC_NumFact->setText(QStringLiteral("   "));
    w->Cmd_Mail_click();
    EXPECT_TRUE(fam->takeMessages().isEmpty());
}

TEST_P(FfacgenMailPdf, TheMultipleMailAttachesThePdfsInRowOrder)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    open();
    const QString doc1 = editer(QStringLiteral("F25001"));
    const QString doc4 = editer(QStringLiteral("F25004"), core::Rep_Fichiers_Appli());
    // The form shows another customer's invoice: the recipient is the ticked invoices' customer.
    panneau(QStringLiteral("F25001"));
    w->Ctx_Codcli_Mult->setText(QStringLiteral("AUTRECLI"));
    cocher({QStringLiteral("F25001"), QStringLiteral("F25003"), QStringLiteral("F25004")});
    fam->takeMessages();
    w->Cmd_OK_MailMult_Click();
    EXPECT_EQ(fam->takeMessages(),
              QStringList{QStringLiteral("La facture F25003 n'a pas été éditée !! Elle ne pourra "
                                         "être jointe au mail... ")});
    for (const QString &doc : {doc1, doc4})
        EXPECT_TRUE(QFile::exists(office::cheminPdf(doc))) << doc.toStdString();
    const QStringList mails = messagesMail();
    ASSERT_EQ(mails.size(), 1);
    const QString eml = lire(brouillons() + mails.first());
    EXPECT_TRUE(eml.contains(QStringLiteral("To: compta@mailcli.example"))) << eml.toStdString();
    EXPECT_TRUE(eml.contains(QStringLiteral("Subject: Factures")));
    // Newest first, as the list shows them.
    const qsizetype a4 = eml.indexOf(QStringLiteral("filename=\"F25004.PDF\""));
    const qsizetype a1 = eml.indexOf(QStringLiteral("filename=\"F25001.PDF\""));
    EXPECT_GE(a4, 0);
    EXPECT_GT(a1, a4);
    EXPECT_EQ(eml.count(QStringLiteral("filename=")), 2);
    EXPECT_EQ(pieceJointe(eml, QStringLiteral("F25004.PDF")), contenu(office::cheminPdf(doc4)));
    EXPECT_EQ(pieceJointe(eml, QStringLiteral("F25001.PDF")), contenu(office::cheminPdf(doc1)));
    EXPECT_TRUE(contenu(office::cheminPdf(doc1)).startsWith("%PDF"));

    // A converter that writes nothing: its message and no mail.
    QDir(brouillons()).removeRecursively();
    for (const QString &doc : {doc1, doc4})
        QFile::remove(office::cheminPdf(doc));
    core::setReglage(QString::fromLatin1(office::cleLibreOffice), QStringLiteral("true"));
    cocher({QStringLiteral("F25001")});
    w->Cmd_OK_MailMult_Click();
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Proc. OK mail mult : ")))
        << messages.first().toStdString();
    EXPECT_TRUE(messagesMail().isEmpty());
}

// The demo's customer TRANS02: its edited invoices mailed and grouped as the demo leaves them.
TEST_P(FfacgenMailPdf, TheDemoCustomersInvoices)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "the demo's documents lie beside its own database";
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    // TRANS02's 2024 invoices only, without its invoice of the last months.
    retirerCompteClients(*ctx().Db_Appli);
    open();
    panneau(QStringLiteral("202400028"));
    EXPECT_EQ(grille().mid(0, 6), (QStringList{"202400031", "202400030*", "202400029*", "202400028*",
                                               "202400027*", "202400025*"}));
    w->Ctx_Mult_Datdeb->setText(QStringLiteral("01/07/2024"));
    w->Ctx_Mult_Datfin->setText(QStringLiteral("31/08/2024"));
    fam->takeMessages();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_OK_Mult_Click();
    EXPECT_EQ(fam->takeMessages(), QStringList{QStringLiteral("Confirmez")});
    ASSERT_EQ(documentsMult().size(), 1);
    const Tableau t = relire(ui::Rep_Doc() + QLatin1Char('/') + documentsMult().first());
    EXPECT_EQ(t.lignes.size(), 6);
    EXPECT_EQ(t.signet(QStringLiteral("MTHTPORT")), QStringLiteral("90.00"));
    EXPECT_EQ(t.signet(QStringLiteral("MTHTFRAISFAC")), QStringLiteral("8.50"));
    // The multiple mail of every edited one, to the customer's billing address.
    cocher({QStringLiteral("202400030"), QStringLiteral("202400028")});
    w->Cmd_OK_MailMult_Click();
    EXPECT_TRUE(fam->takeMessages().isEmpty());
    const QStringList mails = messagesMail();
    ASSERT_EQ(mails.size(), 1);
    const QString eml = lire(brouillons() + mails.first());
    EXPECT_TRUE(eml.contains(QStringLiteral("To: factures@lefevre.example")));
    EXPECT_TRUE(eml.contains(QStringLiteral("filename=\"2400030.PDF\"")));
    EXPECT_TRUE(eml.contains(QStringLiteral("filename=\"2400028.PDF\"")));
}

INSTANTIER_MOTEURS(FfacgenMail);
INSTANTIER_MOTEURS(FfacgenMailPdf);

} // namespace
