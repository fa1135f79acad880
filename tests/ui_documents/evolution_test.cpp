#include "docfamily.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"
#include "ui/f_evolution.h"

#include <QDate>
#include <QFrame>
#include <QPlainTextEdit>

using core::ctx;

namespace {

const QString dashes(72, '-');

QString header(int revision, const QString &date)
{
    return dashes + "\r\nRévision " + QString::number(revision) + "\t(" + date + ")\r\n" + dashes + "\r\n";
}

// Module 2 has three changes in revision 12 and one in 11; module 4 one; module 7 none.
void makeHistory(const QString &folder)
{
    auto base = db::Database::create(folder, "EvolutionV95.db");
    for (const db::TableDef &def : schema::tablesOf(schema::Base::Evolution))
        base->tableDefs().createTable(def);
    const QVariantList rows[] = {
        {2, 11, QDate(2023, 11, 30), "Première version"},
        {2, 12, QDate(2024, 3, 5), "  Factures : arrondi corrigé  "},
        {2, 12, QDate(2024, 3, 5), "Bons de livraison"},
        {2, 12, QDate(2024, 3, 5), "Liens documentaires"},
        {4, 3, QDate(2022, 1, 9), "Devis : remise"},
    };
    for (const QVariantList &r : rows)
        base->execute("INSERT INTO TEVOLUTION (NUMAPPLI, REVISION, DATE, DETAIL) VALUES (?, ?, ?, ?)", r);
    for (const QVariantList &m : {QVariantList{2, "VOLSKAR"}, {4, "TELUMBRA"}, {7, "ENCAISSE"}})
        base->execute("INSERT INTO TNUMAPPLI (NUMAPPLI, MODULE) VALUES (?, ?)", m);
}

QString shown(const ui::F_EVOLUTION &form)
{
    return form.findChild<QPlainTextEdit *>("CTX_EVOLUTION")->toPlainText();
}

} // namespace

TEST(Evolution, HistoryText)
{
    DocFamily fam;
    makeHistory(fam.root());
    auto base = db::Database::open(fam.root(), "EvolutionV95.db", db::OpenMode::ReadOnly);
    auto rs =
        base->openRecordset("SELECT NUMAPPLI, REVISION, DATE, DETAIL FROM TEVOLUTION WHERE NUMAPPLI = ? "
                            "ORDER BY NUMAPPLI, REVISION DESC",
                            {2}, db::OpenMode::ReadOnly);
    const QString text = ui::texteEvolution(*rs);
    EXPECT_EQ(text.left(dashes.size() + 2), dashes + "\r\n");
    EXPECT_EQ(text.count("Révision 12"), 1);
    EXPECT_EQ(text.count("Révision 11"), 1);
    EXPECT_LT(text.indexOf("Révision 12"), text.indexOf("Révision 11"));
    EXPECT_TRUE(text.startsWith(header(12, "05/03/2024") + "Factures : arrondi corrigé\r\n\r\n"));
    EXPECT_TRUE(text.endsWith(header(11, "30/11/2023") + "Première version\r\n\r\n"));
    EXPECT_TRUE(text.contains("Bons de livraison\r\n\r\n"));
    EXPECT_TRUE(text.contains("Liens documentaires\r\n\r\n"));
    EXPECT_EQ(text.size(), QString(header(12, "05/03/2024") +
                                   "Factures : arrondi corrigé\r\n\r\n"
                                   "Bons de livraison\r\n\r\nLiens documentaires\r\n\r\n" +
                                   header(11, "30/11/2023") + "Première version\r\n\r\n")
                               .size());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(ui::texteEvolution(*rs), QString()); // at its end: nothing more
}

TEST(Evolution, WindowByCommandTail)
{
    const struct {
        QStringList tail;
        QString title;
        QString firstLine; // of the text shown; empty for no text
        QStringList messages;
    } cases[] = {
        {{}, "Evolutions VOLSKAR", dashes, {}},
        {{"/4"}, "Evolutions TELUMBRA", dashes, {}},
        {{"7"}, "Evolutions ENCAISSE", "", {}},
        {{"9"}, "Evolutions 9", "", {}},
        {{"abc"}, "Evolutions abc", "", {"Load: (0) Type incompatible"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail.join(' ').toStdString());
        DocFamily fam;
        makeHistory(fam.root());
        ctx().Command_Line = c.tail;
        ui::F_EVOLUTION form;
        EXPECT_EQ(fam.takeLog(), c.messages);
        EXPECT_FALSE(form.findChild<QFrame *>("FRM_Choix")->isVisible());
        form.show();
        EXPECT_EQ(form.windowTitle(), c.title);
        const QString text = shown(form);
        EXPECT_EQ(text.section('\n', 0, 0), c.firstLine);
        EXPECT_FALSE(text.contains('\r'));
        // Later activations add nothing.
        form.Form_Activate();
        form.hide();
        form.show();
        EXPECT_EQ(shown(form), text);
    }
}

TEST(Evolution, ShownTextOfTheProgramsModule)
{
    DocFamily fam;
    makeHistory(fam.root());
    ui::F_EVOLUTION form;
    form.show();
    EXPECT_EQ(form.moduleNumber().toInt(), 2);
    QString expected = header(12, "05/03/2024") +
                       "Factures : arrondi corrigé\r\n\r\nBons de livraison\r\n\r\n"
                       "Liens documentaires\r\n\r\n" +
                       header(11, "30/11/2023") + "Première version\r\n\r\n";
    EXPECT_EQ(shown(form), expected.replace("\r\n", "\n"));
}

TEST(Evolution, DatabaseFromTheSettingOrMissing)
{
    DocFamily fam;
    makeHistory(fam.tmp());
    {
        // Not in the family folder: one message, no text, the module named by its number.
        ui::F_EVOLUTION form;
        form.show();
        const QStringList messages = fam.takeLog();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Load: (10) "));
        EXPECT_EQ(shown(form), QString());
        EXPECT_EQ(form.windowTitle(), "Evolutions 2");
    }
    core::setReglage(ui::cleBaseEvolution, QString(fam.tmp() + "EvolutionV95.db"));
    ui::F_EVOLUTION form;
    form.show();
    EXPECT_TRUE(fam.takeLog().isEmpty());
    EXPECT_EQ(form.windowTitle(), "Evolutions VOLSKAR");
    EXPECT_TRUE(shown(form).contains("Révision 12"));
    EXPECT_EQ(ui::F_EVOLUTION::Repert_Pere("c:\\MAVRILEK\\EvolutionV95.db"), "c:\\MAVRILEK\\");
}
