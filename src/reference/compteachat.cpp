#include "reference/compteachat.h"

#include "db/database.h"
#include "db/recordset.h"

namespace reference {

namespace {

const QString CompteDefaut = QStringLiteral("607000");

} // namespace

QString compteAchat(db::Database &achats, const QString &codart, const QString &prefixe)
{
    auto rs = achats.openRecordset(
        QStringLiteral("SELECT TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE FROM %1TARTI_IMPUT ORDER BY "
                       "TARTI_IMPUT_CODART")
            .arg(prefixe),
        {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        const QString debut = rs->text(QStringLiteral("TARTI_IMPUT_CODART"));
        const int ordre = debut.compare(codart.left(debut.size()), Qt::CaseInsensitive);
        if (ordre == 0)
            return rs->text(QStringLiteral("TARTI_IMPUT_COMPTE"));
        if (ordre > 0)
            break;
    }
    return CompteDefaut;
}

} // namespace reference
