// The due date of an invoice document from its payment condition, on the demo family.
#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "invoicing/echeance.h"
#include "ventes.h"

#include <gtest/gtest.h>

using core::ctx;

namespace {

QDate jour(const char *texte)
{
    return QDate::fromString(QString::fromLatin1(texte), QStringLiteral("dd/MM/yyyy"));
}

class Echeance : public ::testing::Test
{
protected:
    void SetUp() override { fam = std::make_unique<VentesFamily>(db::Engine::SQLite); }
    void condition(const char *code, const QVariant &jours, bool fdm, const QVariant &le)
    {
        ctx().Db_Appli->execute("DELETE FROM TCDP WHERE TCDP_CODE = ?", {QString::fromLatin1(code)});
        ctx().Db_Appli->execute(
            "INSERT INTO TCDP (TCDP_CODE, TCDP_libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES (?, ?, ?, ?, ?)",
            {QString::fromLatin1(code), QStringLiteral("essai"), jours, fdm, le});
    }
    std::unique_ptr<VentesFamily> fam;
};

TEST_F(Echeance, WorkedValuesLeapYearAndYearChange)
{
    struct Cas {
        const char *date;
        int jours;
        bool fdm;
        int le;
        const char *echeance;
    };
    const Cas cas[] = {
        {"15/01/2024", 30, false, 10, "14/02/2024"}, {"15/01/2024", 30, true, 0, "29/02/2024"},
        {"15/01/2024", 30, true, 10, "10/03/2024"},  {"31/12/2023", 45, true, 0, "29/02/2024"},
        {"05/03/2024", 0, true, 0, "31/03/2024"},    {"31/01/2024", 30, true, 5, "05/04/2024"},
        {"15/01/2024", 0, true, 31, "02/03/2024"},   {"15/01/2023", 30, true, 0, "28/02/2023"},
        {"15/12/2024", 30, false, 0, "14/01/2025"},  {"20/12/2024", 0, true, 10, "10/01/2025"},
    };
    for (const Cas &c : cas) {
        condition("ZZ", c.jours, c.fdm, c.le);
        EXPECT_EQ(invoicing::Calcul_Echeance(QStringLiteral("ZZ"), jour(c.date)), jour(c.echeance)) << c.date;
    }
}

TEST_F(Echeance, UnknownEmptyAndNullConditions)
{
    const QDate d = jour("15/01/2024");
    EXPECT_EQ(invoicing::Calcul_Echeance(QString(), d), d);
    EXPECT_EQ(invoicing::Calcul_Echeance(QStringLiteral("INCONNU"), d), d);
    condition("ZN", QVariant(), true, QVariant());
    EXPECT_EQ(invoicing::Calcul_Echeance(QStringLiteral("ZN"), d), jour("31/01/2024"));
}

TEST_F(Echeance, DaysBeyondSixteenBitsGoToTheCaller)
{
    condition("ZX", 40000, false, 0);
    EXPECT_THROW(invoicing::Calcul_Echeance(QStringLiteral("ZX"), jour("15/01/2024")), core::AppError);
}

} // namespace
