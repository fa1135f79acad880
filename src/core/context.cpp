#include "core/context.h"

#include <QDir>
#include <QLockFile>
#include <QTranslator>

namespace core {

Context::Context()
    : Rep_Courant(QDir::currentPath() + QLatin1Char('/'))
    , Tab_Modules{2, 1, 4, 5, 3, 7, 0}
{
}

Context::~Context()
{
    // The layers' state first: it may hold record sets of the databases.
    Etat.clear();
    closeAllDatabases();
}

QList<db::Database *> Context::openedOrder() const
{
    // Opening order of Ouverture_Bases: own database, stock, quotes, purchasing, planning,
    // receipts, then the local work database.
    QList<db::Database *> list;
    for (const std::unique_ptr<db::Database> *h :
         {&Db_Appli, &Db_Stock, &Db_Devis, &Db_Achats, &Db_Planning, &Db_Encaissement, &Db_Loc})
        if (*h && (*h)->isOpen())
            list.append(h->get());
    return list;
}

void Context::closeAllDatabases()
{
    // Record sets first: they belong to the databases.
    for (std::unique_ptr<db::Recordset> *r :
         {&Rs_TREMI, &Rs_TMP_TRAD, &Rs_TENC_DETAIL, &Rs_TENC, &Rs_TTVA, &Rs_TIMP, &Rs_TPRIX, &Rs_TCLI})
        r->reset();
    Sortie_Rs_TARTI = Sortie_Rs_TMVTS = Sortie_Rs_TARTIS = nullptr;
    for (std::unique_ptr<db::Recordset> *r : {&Rs_TARTIS, &Rs_TMVTS, &Rs_TFAM_DETAIL, &Rs_TFAM, &Rs_TARTI})
        r->reset();
    const QList<db::Database *> open = openedOrder();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        (*it)->close();
    Verrou_Loc.reset();
}

namespace {
std::unique_ptr<Context> &current()
{
    static std::unique_ptr<Context> c;
    return c;
}

desktop::RunState &contextState()
{
    return ctx().Etat;
}

// The platform layers find the run state of the current context, whenever they first ask.
[[maybe_unused]] const bool stateSourceSet = (desktop::setRunStateSource(&contextState), true);
} // namespace

Context &ctx()
{
    if (!current())
        current() = std::make_unique<Context>();
    return *current();
}

void setContext(std::unique_ptr<Context> context)
{
    current() = std::move(context);
}

std::unique_ptr<Context> takeContext()
{
    return std::move(current());
}

} // namespace core
