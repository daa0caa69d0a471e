/*
 * Decides from the server's catalogue whether a database may be used, looking at who owns the
 * schema public, who may create in it, whose objects it holds and whether pedidos sits in another
 * schema. The queries run in that order, each through `texts`, and the first to give a row ends
 * the call with an EAliasError naming what it found. The first three leave out the roles `ours`
 * selects. They only read, and a database that gives no row to any of them passes in silence.
 */
#include "platform/db/PostgresGuard.h"

#include "platform/db/Driver.h"
#include "platform/db/Errors.h"

namespace db {
namespace {

// The shop's user, and the role that stands for a database's owner where the owner is that user.
// That role is looked up, not named as a literal: servers before PostgreSQL 14 have none, and a
// literal of a missing role fails the whole statement.
const char* const ours = "(SELECT oid FROM pg_roles WHERE rolname = current_user::name) "
                         "UNION ALL SELECT r.oid FROM pg_roles r, pg_database d WHERE r.rolname = 'pg_database_owner'::name "
                         "AND d.datname = current_database()::name "
                         "AND d.datdba = (SELECT oid FROM pg_roles WHERE rolname = current_user::name)";

// One entry for each row, so an empty list means that nothing matched, which the checks below take
// as passed.
QStringList texts(Connection& c, const QString& sql)
{
    auto s = c.prepare(sql);
    QStringList found;
    while (s->step())
        found << s->value(0, ColumnType::Text).toString();
    s->reset();
    return found;
}

}

// openPostgres calls this before createIfEmpty, and the order matters: a refused database gets no
// tables, and once public has a pedidos the last check finds nothing.
void refuseForeignObjects(Connection& c, const QString& where)
{
    // Both places are filled in one call of arg(), so a role or object name that itself holds "%1"
    // or "%2" is not filled in again.
    const QString refused = QStringLiteral("O banco de dados %1 foi recusado: %2");
    // Schema names are unique, so this gives one owner at most.
    const QStringList owner = texts(c, QStringLiteral("SELECT pg_get_userbyid(nspowner)::text FROM pg_namespace "
                                                      "WHERE nspname = 'public'::name AND nspowner NOT IN (%1)")
                                           .arg(QLatin1String(ours)));
    if (!owner.isEmpty())
        throw EAliasError(refused.arg(where, QStringLiteral("o esquema public pertence a %1, não ao usuário da loja; "
                                                            "no servidor, ALTER SCHEMA public OWNER TO o usuário da loja")
                                                 .arg(owner.join(QLatin1String(", ")))));
    // A null nspacl means rights never changed from the defaults; without acldefault() it would
    // explode to no rows and hide a default grant. Grantee 0 is PUBLIC, which has no row in
    // pg_roles. With rights UC for the shop's user, UC for PUBLIC and U for ana, only PUBLIC is
    // listed: the first is in `ours`, and ana lacks CREATE.
    const QStringList writers = texts(
        c, QStringLiteral("SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC'::text ELSE pg_get_userbyid(a.grantee)::text END "
                          "FROM pg_namespace n, aclexplode(coalesce(n.nspacl, acldefault('n'::\"char\", n.nspowner))) a "
                          "WHERE n.nspname = 'public'::name AND a.privilege_type = 'CREATE'::text AND a.grantee NOT IN (%1) "
                          "ORDER BY 1")
               .arg(QLatin1String(ours)));
    if (!writers.isEmpty())
        throw EAliasError(refused.arg(where, QStringLiteral("outros papéis (%1) podem criar objetos no esquema public, e um objeto "
                                                            "deles seria usado com os direitos do usuário da loja; no servidor, "
                                                            "REVOKE CREATE ON SCHEMA public FROM %1")
                                                 .arg(writers.join(QLatin1String(", ")))));
    // Needed even where nobody else may create now, since revoking the right leaves earlier
    // objects in place. pg_class also holds indexes, sequences and views, which are all reported
    // as "tabela".
    const QStringList foreign = texts(
        c, QStringLiteral("SELECT kind || ' ' || name || ' de ' || pg_get_userbyid(owner)::text FROM ("
                          "SELECT 'tabela'::text AS kind, relname::text AS name, relowner AS owner FROM pg_class "
                          "WHERE relnamespace = 'public'::regnamespace "
                          "UNION ALL SELECT 'função'::text, oid::regprocedure::text, proowner FROM pg_proc "
                          "WHERE pronamespace = 'public'::regnamespace "
                          "UNION ALL SELECT 'operador'::text, oid::regoperator::text, oprowner FROM pg_operator "
                          "WHERE oprnamespace = 'public'::regnamespace) o WHERE owner NOT IN (%1) ORDER BY 1")
               .arg(QLatin1String(ours)));
    if (!foreign.isEmpty())
        throw EAliasError(refused.arg(where, QStringLiteral("o esquema public tem objetos de outros papéis, que seriam usados com os "
                                                            "direitos do usuário da loja: %1")
                                                 .arg(foreign.join(QLatin1String(", ")))));
    // Releases before this one made their tables in the user's first schema: a shop whose
    // server gave its user a schema of its own has them there, and would otherwise find an
    // empty list in new tables of public while its orders stay unseen.
    const QStringList elsewhere = texts(
        c, QStringLiteral("SELECT DISTINCT n.nspname::text FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
                          "WHERE t.relname = 'pedidos'::name AND t.relkind = 'r'::\"char\" AND n.nspname <> 'public'::name "
                          "AND n.nspname <> 'information_schema'::name AND n.nspname !~ '^pg_'::text "
                          "AND NOT EXISTS (SELECT 1 FROM pg_class p WHERE p.relname = 'pedidos'::name "
                          "AND p.relnamespace = 'public'::regnamespace) ORDER BY 1"));
    // With pedidos in both ana and loja, the text names "ana, loja" but its command is for ana,
    // the first in order.
    if (!elsewhere.isEmpty())
        throw EAliasError(refused.arg(where, QStringLiteral("as tabelas deste programa estão no esquema %1, e esta versão as lê no "
                                                            "esquema public; no servidor, ALTER TABLE %2.pedidos SET SCHEMA public, e o "
                                                            "mesmo para itens, clientes, produtos, informativo e vorquell_schema")
                                                 .arg(elsewhere.join(QLatin1String(", ")), elsewhere.first())));
}

}
