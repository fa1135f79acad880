#pragma once

// The demo family on either engine, its stock and purchasing modules cleared of what the
// reservation cases use: a standard job's articles RSV-*, a supplier FRSV with tariffs, no
// requests and no account prefixes.
#include "ventes.h"

#include "standard_jobs/reservation.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

// An article of a case: its kind, quantities, supplier and purchase unit (no unit: Null).
struct ArticleCas {
    QString code = "RSV-A";
    QString type = "A", sousType;
    double disp = 5, res = 0;
    QString unAch, unSt = "U";
    double coef = 0;
    QString fourn;
    int dl = 4;
};

inline const QString Job = "S2601";
inline const QDate Souhait{2026, 6, 15};

// A request of the job as read back: code, quantity, wished date, supplier, reference, price,
// account, discount, origin, request date, order date (the wished date plus `commande` days),
// use, operator and site.
QString demandeTexte(const QString &code, double qte, const QString &fourn, const QString &ref, double pun,
                     const QString &imput, int commande);
QString stockTexte(double disp, double res);

class ReservationFixture : public ::testing::Test
{
protected:
    virtual db::Engine moteur() const = 0;
    void SetUp() override;
    void TearDown() override;

    // Writes the article (its operator "JD", average cost 6).
    void article(const QString &code, const ArticleCas &a);
    // The job's request of the article as another workstation left it: supplier FRSV, reference
    // "ANC", price 1, account "601", ordered 30 days before the wished date.
    void demandeExistante(const QString &code, double qte);
    // "disp|res" of the article, read on a connection of its own.
    QString stockDe(const QString &code) const;
    // The job's requests of the article (origin "C"), read on a connection of its own.
    QStringList demandes(const QString &code = "RSV-A") const;
    // The stock of RSV-A then the quantity of each of its requests.
    QStringList quantites() const;

    std::unique_ptr<VentesFamily> fam;
    standard_jobs::EtatReservation etat;
    QString repStock;
};
