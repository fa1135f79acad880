#pragma once

// The purchase request a job's bill of materials keeps for each article in the purchasing
// module (TDEM, origin "C"): it follows the article's projected stock, so that the shortfall is
// covered and no more.

#include "reference/compteachat.h"

#include <QDate>
#include <QString>
#include <memory>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace bom {

// The job a request serves: its number, its deposit date as typed (may be empty) and its site.
struct AffaireDemande {
    QString numAff;
    QString datDepot;
    QString site;
};

// The zero of the date type, given to a request made without a supplier.
inline QDate dateZero()
{
    return QDate(1899, 12, 30);
}

// The purchase account of an article (reference::compteAchat).
using reference::compteAchat;

// The requests of one window: the tariffs are opened on the purchasing database the first time
// they are needed and kept until the window goes.
class DemandesAchat
{
public:
    DemandesAchat();
    ~DemandesAchat();
    DemandesAchat(const DemandesAchat &) = delete;
    DemandesAchat &operator=(const DemandesAchat &) = delete;

    // Brings the job's request of the article in line with its projected stock. The request is
    // read and written on `base`, where the purchasing tables are reached as `prefixe` + name
    // (the purchasing database itself with an empty prefix, or a connection it is attached to, so
    // that the request lands in the caller's transaction); the article is read through Rs_TARTI.
    // Nothing without the purchasing module, for an article outside TARTI or not bought. A
    // failure is shown as "Proc. Demande achat - Err. : ..." and leaves the request as it was.
    void Demande_achat(const QString &codart, const AffaireDemande &affaire, db::Database &base,
                       const QString &prefixe);

private:
    std::unique_ptr<db::Recordset> m_tarifs;
};

} // namespace bom
