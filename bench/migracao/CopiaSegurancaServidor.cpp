/*
 * Runs the server's own backup and restore through the Firebird service manager and returns how
 * long each took. Copiar and Restaurar build an action buffer of tagged items and pass it to
 * Executar, which attaches a fresh TServico, starts the action, polls until it ends and detaches
 * when the TServico goes out of scope. Any failure to attach, start or query throws
 * std::runtime_error carrying the server's messages.
 */
#include "CopiaSegurancaServidor.h"

#include "Conexao.h"

#include <ibase.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

// The server's status as text, every message of it.
std::string TextoStatus(const ISC_STATUS* status)
{
    std::string texto;
    char linha[1024];
    const ISC_STATUS* cursor = status;
    // fb_interpret moves the cursor on through the status vector and returns zero once no message
    // is left, so every message is joined with "; ".
    while (fb_interpret(linha, sizeof linha, &cursor)) {
        if (!texto.empty())
            texto += "; ";
        texto += linha;
    }
    return texto;
}

void Verificar(const ISC_STATUS* status, const std::string& acao)
{
    // A status vector has 1 in its first slot; only a nonzero error code in the second slot counts
    // as failure.
    if (status[0] == 1 && status[1] != 0)
        throw std::runtime_error(acao + ": " + TextoStatus(status));
}

// An attachment to the service manager, detached when its owner goes.
class TServico {
public:
    TServico(const std::string& servidor, const std::string& usuario, const std::string& senha)
    {
        // The attachment's items take a length of one byte, the actions' of two.
        std::string spb{static_cast<char>(isc_spb_version), static_cast<char>(isc_spb_current_version)};
        for (const auto& [item, texto] : {std::pair{isc_spb_user_name, &usuario},
                                          std::pair{isc_spb_password, &senha}}) {
            spb += static_cast<char>(item);
            spb += static_cast<char>(texto->size());
            spb += *texto;
        }
        // The host may already carry the constructor's "/port" suffix, for example
        // "localhost/3050:service_mgr".
        const std::string nome = servidor + ":service_mgr";
        ISC_STATUS_ARRAY status{};
        isc_service_attach(status, 0, nome.c_str(), &FAlca, static_cast<unsigned short>(spb.size()),
                           spb.data());
        Verificar(status, "service_mgr");
    }
    ~TServico()
    {
        ISC_STATUS_ARRAY status{};
        isc_service_detach(status, &FAlca);
    }
    TServico(const TServico&) = delete;
    TServico& operator=(const TServico&) = delete;

    // Starts the action and waits until the server has ended it: without verbose output the
    // server answers a request for a line only once the action is over, with an empty one.
    // (Verbose output would slow the server's own work: backups took 1.5 s instead of 0.3 s.)
    void Executar(const std::string& parametros)
    {
        ISC_STATUS_ARRAY status{};
        isc_service_start(status, &FAlca, nullptr, static_cast<unsigned short>(parametros.size()),
                          parametros.data());
        Verificar(status, "service start");
        const char pedido[] = {isc_info_svc_line};
        char resposta[16384];
        for (;;) {
            // The same request is sent again and again; each answer blocks until the server has a
            // line or the action has ended.
            isc_service_query(status, &FAlca, nullptr, 0, nullptr, sizeof pedido, pedido,
                              sizeof resposta, resposta);
            Verificar(status, "service query");
            // Each answer starts with the item's tag, followed by a two-byte length that
            // isc_vax_integer reads low byte first.
            if (resposta[0] != isc_info_svc_line)
                throw std::runtime_error("service query: unexpected answer");
            const auto tamanho = static_cast<std::uint16_t>(
                isc_vax_integer(resposta + 1, 2));
            // An empty line is the server's sign that the action is over, so the wait ends here.
            if (tamanho == 0)
                return;
        }
    }

    static void Acrescentar(std::string& spb, char item, const std::string& texto)
    {
        spb += item;
        const auto tamanho = static_cast<std::uint16_t>(texto.size());
        // The length goes low byte first: a text of 300 bytes gets 0x2C and then 0x01.
        spb += static_cast<char>(tamanho & 0xFF);
        spb += static_cast<char>(tamanho >> 8);
        spb += texto;
    }

private:
    isc_svc_handle FAlca = 0;
};

} // namespace

TCopiaSegurancaServidor::TCopiaSegurancaServidor(const TPerfilConexao& perfil)
    : FServidor(perfil.Porta.empty() ? perfil.Servidor : perfil.Servidor + "/" + perfil.Porta),
      FUsuario(perfil.Usuario),
      FSenha(perfil.Senha)
{
}

double TCopiaSegurancaServidor::Executar(const std::string& parametros) const
{
    // The clock starts before the attach, so the time returned includes attaching, the action and
    // the wait for it to end.
    const auto inicio = std::chrono::steady_clock::now();
    TServico servico(FServidor, FUsuario, FSenha);
    servico.Executar(parametros);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

double TCopiaSegurancaServidor::Copiar(const std::string& banco, const std::string& arquivo) const
{
    // The buffer opens with the action's byte, and each following item is tagged, so items may
    // come in any order, as Restaurar shows.
    std::string spb{static_cast<char>(isc_action_svc_backup)};
    TServico::Acrescentar(spb, isc_spb_dbname, banco);
    TServico::Acrescentar(spb, isc_spb_bkp_file, arquivo);
    return Executar(spb);
}

double TCopiaSegurancaServidor::Restaurar(const std::string& arquivo,
                                          const std::string& banco) const
{
    std::string spb{static_cast<char>(isc_action_svc_restore)};
    TServico::Acrescentar(spb, isc_spb_bkp_file, arquivo);
    TServico::Acrescentar(spb, isc_spb_dbname, banco);
    spb += static_cast<char>(isc_spb_options);
    // The restore's options value takes four bytes, low byte first, unlike the two-byte lengths of
    // the text items.
    const std::uint32_t opcoes = isc_spb_res_create;
    for (int i = 0; i < 4; ++i)
        spb += static_cast<char>((opcoes >> (8 * i)) & 0xFF);
    return Executar(spb);
}
