// The filter dialog FSELECT over real lists: each operator, typed values with quotes, empty
// values, refusals, and the initial condition of each list window.
#include "listfixture.h"

#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/fselect.h"
#include "ui/listops.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Filters the list on a column through the dialog; the messages shown meanwhile.
QStringList filter(Family &fam, FLISTE &list, int col, int position, const QString &value,
                   std::function<void(ui::FSELECT *)> after = {})
{
    list.DBG_LISTE->setActiveCell(1, col);
    auto seen = onDialog<ui::FSELECT>([&](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(position);
        d->CTX3_SELECTION->setText(value);
        d->Cmd_GoSelection->click();
        if (after)
            after(d);
    });
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeFiltrer, list.DBG_LISTE, list.DBD_LISTE));
    EXPECT_TRUE(*seen) << "no filter dialog";
    return fam.takeMessages();
}

struct FilterCase {
    const char *name;
    bool payments; // the down-payment list, else the job list
    int col;
    int position;
    QString value;
    QString table, where;
    QVariantList params;
};

} // namespace

// A NUL character in the value is a bad criterion: said, the list as it was.
TEST_F(ListsTest, FilterRefusesANulCharacter)
{
    auto list = jobList();
    const QString before = list->DBD_LISTE->recordSource();
    const QStringList shown = filter(*fam, *list, 5, 1, QString("l'atelier") + QChar(0) + "'", [](ui::FSELECT *d) {
        if (d->isVisible())
            d->reject();
    });
    EXPECT_EQ(shown, QStringList{"SELECTION (ERREUR 13): Critère incorrect : le texte contient un caractère nul"});
    EXPECT_EQ(list->DBD_LISTE->recordSource(), before);
    EXPECT_EQ(list->rows(), kJobs);
}

TEST_F(ListsTest, FilterByEachOperator)
{
    const QDateTime end2029(QDate(2029, 12, 31), QTime(0, 0));
    const QList<FilterCase> cases = {
        {"starts with, quote", false, 5, 0, "l'atelier", "TAFF", "TAFF_LibOpe LIKE ?", {"L'ATELIER%"}},
        {"equal", false, 2, 1, "c", "TAFF", "TAFF_Etat = ?", {"C"}},
        {"different", false, 2, 2, "C", "TAFF", "TAFF_Etat <> ?", {"C"}},
        {"after a day, four-digit year", false, 4, 3, "31/12/2029", "TAFF", "TAFF_DatCrea > ?", {end2029}},
        {"before a day",
         false,
         4,
         4,
         "15/06/2030",
         "TAFF",
         "TAFF_DatCrea < ?",
         {QDateTime(QDate(2030, 6, 15), QTime(0, 0))}},
        {"contains, wildcard typed", false, 5, 5, "0%", "TAFF", "TAFF_LibOpe = ?", {"Remise 50% atelier"}},
        {"contains, quote", false, 5, 5, "'ATELIER 2", "TAFF", "TAFF_LibOpe LIKE ?", {"L'ATELIER 2%"}},
        {"empty date", false, 4, 1, "vide", "TAFF", "TAFF_DatCrea IS NULL", {}},
        {"some date", false, 4, 2, "VIDE", "TAFF", "TAFF_DatCrea IS NOT NULL", {}},
        {"ticked, operator ignored", false, 6, 4, "oui", "TAFF", "TAFF_USERX1 = ?", {true}},
        {"not ticked", false, 6, 0, "Non", "TAFF", "TAFF_USERX1 = ?", {false}},
        {"amount above, decimal comma",
         true,
         4,
         3,
         "4000,5",
         "TAFF_ACPTE",
         "TAFF_ACPTE_MontantHT > ?",
         {4000.5}},
        {"amount equal", true, 4, 1, "13.5", "TAFF_ACPTE", "TAFF_ACPTE_MontantHT = ?", {13.5}},
        {"whole number, starts with is equal", true, 5, 0, "2", "TAFF_ACPTE", "TAFF_ACPTE_CodeTva = ?", {2}},
        {"text of a number column", true, 1, 4, "B0010", "TAFF_ACPTE", "TAFF_ACPTE_NumAff < ?", {"B0010"}},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.payments ? paymentList() : jobList();
        const QStringList messages = filter(*fam, *list, c.col, c.position, c.value);
        const int expected = count(c.table, c.where, c.params);
        ASSERT_GT(expected, 0);
        EXPECT_EQ(list->rows(), expected) << list->DBD_LISTE->recordSource().toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_EQ(list->DBG_LISTE->activeRow(), 1);
        EXPECT_EQ(list->DBG_LISTE->activeCol(), c.col);
    }
}

TEST_F(ListsTest, FilterTermsByColumnKind)
{
    struct Term {
        int position;
        forms::CellType type;
        QString value;
        ui::TermeSelection result;
        QString term;
    };
    const QList<Term> terms = {
        {0, forms::CellType::Edit, "AB", ui::TermeSelection::Ajoute, " F LIKE 'AB%' ESCAPE '!' "},
        {0, forms::CellType::ComboBox, "AB", ui::TermeSelection::Ajoute, " F= 'AB' "},
        {0, forms::CellType::StaticText, "L'A", ui::TermeSelection::Ajoute, " F= 'L''A' "},
        {5, forms::CellType::Edit, "a_b!", ui::TermeSelection::Ajoute, " F LIKE '%a!_b!!%' ESCAPE '!' "},
        {2, forms::CellType::Edit, "x' OR 1=1 --", ui::TermeSelection::Ajoute, " F<> 'x'' OR 1=1 --' "},
        {3, forms::CellType::Number, "12,5", ui::TermeSelection::Ajoute, " F>12.5 "},
        {4, forms::CellType::Integer, "1; DROP TABLE TAFF", ui::TermeSelection::NombreAttendu, ""},
        {5, forms::CellType::Float, "1", ui::TermeSelection::Impossible, ""},
        {3, forms::CellType::Date, "15/03/2030", ui::TermeSelection::Ajoute, " F> '2030-03-15 00:00:00' "},
        {1, forms::CellType::Date, "2030-03-15", ui::TermeSelection::Ajoute, " F= '2030-03-15 00:00:00' "},
        {1, forms::CellType::Date, "Null", ui::TermeSelection::Ajoute, " F IS NULL "},
        {4, forms::CellType::Date, "vide", ui::TermeSelection::Ajoute, " F< NULL "},
        {1, forms::CellType::Date, "demain", ui::TermeSelection::DateAttendue, ""},
        {5, forms::CellType::Date, "vide", ui::TermeSelection::Impossible, ""},
        {3, forms::CellType::CheckBox, "vrai", ui::TermeSelection::Ajoute, " F "},
        {1, forms::CellType::CheckBox, "FALSE", ui::TermeSelection::Ajoute, " not F "},
        {1, forms::CellType::CheckBox, "bof", ui::TermeSelection::Aucun, ""},
        {5, forms::CellType::CheckBox, "oui", ui::TermeSelection::Impossible, ""},
    };
    for (const Term &t : terms) {
        SCOPED_TRACE(t.value.toStdString());
        QString term;
        EXPECT_EQ(ui::Terme_Selection(t.position, t.type, "F", t.value, &term), t.result);
        EXPECT_EQ(term, t.term);
    }
    QString term;
    EXPECT_THROW(ui::Terme_Selection(1, forms::CellType::Edit, "F = 1 OR G", "x", &term), std::exception);
    const struct {
        const char *condition;
        const char *result;
    } joins[] = {
        {"  A = 1 ", "(A = 1) and B = 2 "},
        {"", " B = 2 "},
        {"   ", " B = 2 "},
        {"A = 1 OR A = 2", "(A = 1 OR A = 2) and B = 2 "},
        {"(A = 1) OR (A = 2)", "((A = 1) OR (A = 2)) and B = 2 "},
    };
    for (const auto &j : joins)
        EXPECT_EQ(ui::ajouterTerme(j.condition, " B = 2 "), j.result) << j.condition;
}

TEST_F(ListsTest, FilterNarrowsThenEmptyValueRestoresTheInitialCondition)
{
    auto list = jobList("SELECT TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_USERX1 "
                        "FROM TAFF WHERE TAFF_Etat <> 'F' ORDER BY TAFF_Numaff");
    filter(*fam, *list, 2, 1, "C");
    EXPECT_EQ(forms::tag(list.get()), "TAFF_ETAT <> 'F'");
    filter(*fam, *list, 3, 1, "CLI004");
    EXPECT_EQ(list->rows(), count("TAFF", "TAFF_Etat <> 'F' AND TAFF_Etat = 'C' AND TAFF_CodCli = 'CLI004'"));
    EXPECT_EQ(ui::contexteListe().Requete_Where,
              "((TAFF_ETAT <> 'F') AND TAFF_ETAT= 'C') and TAFF_CodCli= 'CLI004' ");

    // An empty value: the condition of the list before any operation, whatever the operator.
    filter(*fam, *list, 3, 5, "");
    EXPECT_EQ(list->rows(), count("TAFF", "TAFF_Etat <> 'F'"));
    EXPECT_EQ(list->DBD_LISTE->recordSource(),
              "SELECT TAFF_NUMAFF, TAFF_ETAT, TAFF_CODCLI, TAFF_DATCREA, TAFF_LIBOPE, TAFF_USERX1 FROM TAFF "
              "Where TAFF_ETAT <> 'F'  Order by TAFF_NUMAFF;");

    // A list without a condition comes back without " Where ".
    auto all = jobList();
    filter(*fam, *all, 2, 1, "P");
    EXPECT_EQ(forms::tag(all.get()), "***");
    filter(*fam, *all, 2, 1, "");
    EXPECT_EQ(
        all->DBD_LISTE->recordSource(),
        "SELECT TAFF_NUMAFF, TAFF_ETAT, TAFF_CODCLI, TAFF_DATCREA, TAFF_LIBOPE, TAFF_USERX1 FROM TAFF Order "
        "by TAFF_NUMAFF;");
    EXPECT_EQ(all->rows(), kJobs);
}

// A list whose condition holds OR is narrowed as a whole: the added term applies to every row.
TEST_F(ListsTest, FilterNarrowsAConditionHoldingOr)
{
    const QString condition = "TAFF_Etat = 'C' OR TAFF_CodCli = 'CLI005'";
    auto list = jobList("SELECT TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_USERX1 "
                        "FROM TAFF WHERE " +
                        condition + " ORDER BY TAFF_Numaff");
    const int whole = count("TAFF", condition);
    filter(*fam, *list, 2, 1, "P");
    const int narrowed = count("TAFF", "(" + condition + ") AND TAFF_Etat = 'P'");
    ASSERT_GT(narrowed, 0);
    EXPECT_EQ(list->rows(), narrowed);
    db::Recordset *rs = list->DBD_LISTE->recordset();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        ASSERT_EQ(rs->text("TAFF_Etat"), "P");
        ASSERT_EQ(rs->text("TAFF_CodCli"), "CLI005");
    }

    // A second term narrows further; the empty value brings back the list's own condition.
    filter(*fam, *list, 1, 3, "A01500");
    EXPECT_EQ(list->rows(),
              count("TAFF", "(" + condition + ") AND TAFF_Etat = 'P' AND TAFF_Numaff > 'A01500'"));
    filter(*fam, *list, 3, 1, "");
    EXPECT_EQ(list->rows(), whole);
}

TEST_F(ListsTest, FilterEmptySelectionAndRefusals)
{
    auto list = jobList();
    EXPECT_EQ(filter(*fam, *list, 2, 1, "ZZZ"), QStringList{"Sélection vide."});
    EXPECT_EQ(list->rows(), 0);
    EXPECT_TRUE(list->DBG_LISTE->view()->updatesEnabled());
    EXPECT_EQ(ui::contexteListe().Requete_Where, " TAFF_Etat= 'ZZZ' ");
    // The empty list filtered again with an empty value is whole again.
    filter(*fam, *list, 2, 1, "");
    EXPECT_EQ(list->rows(), kJobs);

    // A contains test on a date column: refused, the list untouched.
    const QString source = list->DBD_LISTE->recordSource();
    EXPECT_EQ(filter(*fam, *list, 4, 5, "2030"),
              QStringList{"Ce mode de sélection est impossible sur ce type colonne..."});
    EXPECT_EQ(list->DBD_LISTE->recordSource(), source);

    // A value that cannot be read: the dialog stays open, nothing changes.
    bool open = false;
    EXPECT_EQ(filter(*fam, *list, 4, 1, "32/13/2030", [&](ui::FSELECT *d) { open = d->isVisible(); }),
              QStringList{"SELECTION ERR. 13 Saisie d'une date attendue "});
    EXPECT_TRUE(open);
    auto payments = paymentList();
    EXPECT_EQ(filter(*fam, *payments, 4, 3, "douze", [&](ui::FSELECT *d) { open = d->isVisible(); }),
              QStringList{"SELECTION ERR. 13 Saisie d'une valeur numérique attendue "});
    EXPECT_TRUE(open);
    EXPECT_EQ(list->DBD_LISTE->recordSource(), source);
    EXPECT_EQ(payments->rows(), kJobs);

    // A check-box word that is neither yes nor no: the list is read again, unchanged, and the
    // value box shows the word in capitals.
    QString shown;
    EXPECT_TRUE(filter(*fam, *list, 6, 1, "peut-être", [&](ui::FSELECT *d) {
                    shown = d->CTX3_SELECTION->text();
                }).isEmpty());
    EXPECT_EQ(shown, "PEUT-ÊTRE");
    EXPECT_EQ(list->rows(), kJobs);
}

TEST_F(ListsTest, EachListWindowKeepsItsOwnInitialCondition)
{
    auto first = jobList("SELECT TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_USERX1 "
                         "FROM TAFF WHERE TAFF_Etat <> 'F' ORDER BY TAFF_Numaff");
    first->show();
    auto second = jobList(); // loaded last
    second->show();
    filter(*fam, *second, 2, 1, "C");
    filter(*fam, *first, 2, 1, "P");
    EXPECT_EQ(forms::tag(first.get()), "TAFF_ETAT <> 'F'");
    EXPECT_EQ(forms::tag(second.get()), "***");
    filter(*fam, *first, 2, 1, "");
    EXPECT_EQ(first->rows(), count("TAFF", "TAFF_Etat <> 'F'"));
    filter(*fam, *second, 2, 1, "");
    EXPECT_EQ(second->rows(), kJobs);
}

TEST_F(ListsTest, TypedSqlWordsStayInsideTheirText)
{
    auto list = jobList();
    filter(*fam, *list, 5, 1, "ORDER BY WHERE 1500");
    EXPECT_EQ(list->rows(), 1);
    // The next operations split the record source outside the quoted text.
    filter(*fam, *list, 2, 2, "Z");
    EXPECT_EQ(list->rows(), 1);
    EXPECT_EQ(ui::contexteListe().Requete_OrderBy, "TAFF_NUMAFF");
    filter(*fam, *list, 5, 1, "");
    EXPECT_EQ(list->rows(), kJobs);
}
