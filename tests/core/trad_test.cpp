#include "familyfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "forms/multicolumncombo.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using core::ctx;
using core::TRAD;

namespace {

void writeIni(Family &fam, const QByteArray &content)
{
    QFile ini(fam.root() + "MAVRILEK.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(content);
}

// A family whose translation database holds a few more English texts.
void addTranslations(Family &fam)
{
    auto trad = db::Database::open(fam.data(), "BDTRAD.db");
    const char *rows[][2] = {
        {"Enregistrez ou annulez d'abord votre saisie !", "Save or cancel your entry first!"},
        {"Enregistrez ou annulez d'abord la ligne", "Save or cancel the line first"},
        {"Sans traduction", ""},
        {"Accentué", "Accentu\xc3\x83\xc2\xa9"}, // the single-byte image of the UTF-8 of "é"
    };
    for (const auto &r : rows)
        trad->execute("INSERT INTO TTRAD (T_VALEUR, T_TRAD1) VALUES (?, ?)",
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
}

void start()
{
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
}

} // namespace

TEST(Translation, LookUps)
{
    Family fam;
    addTranslations(fam);
    writeIni(fam, "LANGUE=1\n");
    start();
    ASSERT_EQ(ctx().Trad_Langue, 1);
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"Fichier clients inaccessible", "Customer file unavailable"},
        {"   Fichier clients inaccessible  ", "   Customer file unavailable  "},
        {"FICHIER CLIENTS INACCESSIBLE", "Customer file unavailable"},
        {"&Clients    ", "&Customers    "},
        {"Enregistrez ou annulez d'abord votre saisie !", "Save or cancel your entry first!"},
        {"Enregistrez ou annulez d'abord la ligne", "Save or cancel the line first"},
        {"Enregistrez ou annulez d'abord", "Enregistrez ou annulez d'abord"},
        {"Sans traduction", "Sans traduction"},
        {"  Inconnu ", "  Inconnu "},
        {"", ""},
        {"Accentué", "Accentué"},
    };
    for (const auto &tc : cases)
        EXPECT_EQ(TRAD(QString::fromUtf8(tc.text)), QString::fromUtf8(tc.expected)) << tc.text;
    // Without the conversion the translation comes back as it is stored.
    EXPECT_EQ(TRAD(QString::fromUtf8("Accentué"), core::TradMode::Brut),
              QString::fromUtf8("Accentu\xc3\x83\xc2\xa9"));
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

TEST(Translation, Settings)
{
    const struct {
        const char *ini;
        int langue, charset;
        const char *font;
    } cases[] = {
        {"LANGUE =1\nCHARSET = 238\nFONT= Arial \n", 1, 238, "Arial"},
        {"langue=1\n", 1, 0, ""},
        {"LANGUE  =1\n", 0, 0, ""},
        {"\nLANGUE=1\n", 0, 0, ""},
        {"LANGUE=0\nFONT=Arial\n", 0, 0, ""},
        {"LANGUE=2\n", 0, 0, ""}, // no translation into language 2: off
        {"LANGUE=1.7\n", 1, 0, ""},
    };
    for (const auto &tc : cases) {
        Family fam;
        writeIni(fam, tc.ini);
        start();
        EXPECT_EQ(ctx().Trad_Langue, tc.langue) << tc.ini;
        EXPECT_EQ(ctx().Trad_Charset, tc.langue ? tc.charset : 0) << tc.ini;
        EXPECT_EQ(ctx().Trad_Font, QString(tc.langue ? tc.font : "")) << tc.ini;
        EXPECT_TRUE(fam.takeMessages().isEmpty()) << tc.ini;
    }
}

TEST(Translation, Failures)
{
    {
        Family fam;
        writeIni(fam, "LANGUE=1\n");
        QFile::remove(fam.data() + "BDTRAD.db");
        core::Init_Path();
        EXPECT_THROW(core::Ouverture_Bases(), core::EndProgram);
        EXPECT_EQ(fam.takeMessages(),
                  QStringList{"Base de traduction non trouvée (Translation database not found)"});
    }
    {
        Family fam;
        writeIni(fam, "LANGUE=12\n");
        start();
        const QStringList messages = fam.takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Procedure Ouvre_Trad : ")) << messages[0].toStdString();
        // The lookup table is unusable: every text is reported and comes back unchanged.
        EXPECT_EQ(TRAD(" Oui "), " Oui ");
        EXPECT_TRUE(fam.takeMessages().value(0).startsWith("Proc. TRAD : "));
    }
}

TEST(Translation, FormTexts)
{
    Family fam;
    addTranslations(fam);
    QWidget form;
    form.setWindowTitle("&Facturation    ");
    auto *layout = new QVBoxLayout(&form);
    auto *label = new QLabel("Fichier clients inaccessible", &form);
    label->setProperty("Tag", "&Quitter");
    auto *check = new QCheckBox("&Quitter", &form);
    check->setToolTip("&Quitter");
    auto *frame = new QGroupBox(QString::fromUtf8("Accentué"), &form);
    layout->addWidget(label);
    layout->addWidget(check);
    layout->addWidget(frame);
    // List combos' headings, whether their drop-down's table is made yet or not: translated once.
    auto *late = new forms::MultiColumnCombo(&form);
    auto *made = new forms::MultiColumnCombo(&form);
    for (forms::MultiColumnCombo *combo : {late, made}) {
        combo->setColumnHeaders({"&Quitter", "Code"});
        layout->addWidget(combo);
    }
    made->tableView();

    core::Trad_Form(&form); // no language yet: nothing changes
    EXPECT_EQ(label->text(), "Fichier clients inaccessible");

    writeIni(fam, "LANGUE=1\nFONT=DejaVu Serif\n");
    start();
    core::Trad_Form(&form);
    EXPECT_EQ(form.windowTitle(), "&Invoicing    ");
    EXPECT_EQ(label->text(), "Customer file unavailable");
    EXPECT_EQ(label->property("Tag").toString(), "&Quit");
    EXPECT_EQ(label->font().family(), "DejaVu Serif");
    EXPECT_EQ(check->text(), "&Quit");
    EXPECT_EQ(check->toolTip(), "&Quitter");                                 // a check box keeps its tooltip
    EXPECT_EQ(frame->title(), QString::fromUtf8("Accentu\xc3\x83\xc2\xa9")); // frames: as stored
    EXPECT_FALSE(late->tableViewMade());
    for (forms::MultiColumnCombo *combo : {late, made}) {
        const QAbstractItemModel *headings = combo->tableView()->model();
        EXPECT_EQ(headings->headerData(0, Qt::Horizontal).toString(), "&Quit");
        EXPECT_EQ(headings->headerData(1, Qt::Horizontal).toString(), "Code");
    }
}

TEST(EngineCheck, LogAndVersions)
{
    testsupport::TempDir dir;
    const QString present = dir.file("libpresent.so");
    QFile(present).open(QIODevice::WriteOnly);
    const auto component = [](const QString &path, const char *mm, const char *br, const char *foundMm,
                              const char *foundBr) {
        return core::ComposantMoteur{path, mm, br, [=] { return QPair<QString, QString>(foundMm, foundBr); }};
    };
    const auto log = [&] {
        QFile f(dir.file("DAOCHECK.LOG"));
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    };
    const QString head =
        QString::fromUtf8("Contrôle des Version de modules pour l'accès aux bases de données\r\n") +
        QString(66, '-') + "\r\n \r\n";
    const QString tail = QString(81, '-') + "\r\n";

    core::verifierComposants({component(present, "3.40", "1.0", "3.40", "1.0"),
                              component(present, "6.4", "2.0", "6.4", "3.0"),
                              component(dir.file("libmissing.so"), "9.9", "0.0", "1.0", "0.0")},
                             dir.path());
    EXPECT_EQ(log(), head + present + " : version 6.4.3.0 au lieu de 6.4.2.0\r\n" + tail);

    Family fam; // the run log of the message
    EXPECT_THROW(core::verifierComposants({component(present, "3.40", "1.0", "3.41", "0.0")}, dir.path()),
                 core::EndProgram);
    EXPECT_EQ(log(), head); // the closing line is not written
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(present + " n'a pas la bonne version"));
    EXPECT_TRUE(
        messages[0].contains(QString::fromUtf8(" Version attendue 3.40     Version rencontrée 3.41")));

    // The components this program was built with are the ones it runs on.
    EXPECT_NO_THROW(core::verifierComposants(core::composantsMoteur(), dir.path()));
    EXPECT_TRUE(log().endsWith(tail));
}
