#pragma once

#include <cstddef>
#include <string>

// What the user who runs the tool may do to a database file, as the file system sees that
// user. The server opens every file as its own user, for anybody who attaches with the tool's
// fixed profile: without this look, the tool would read and empty any database the server can
// reach, including one its user may not open. Root may do everything.

enum class TAcessoArquivo {
    Leitura,        // the check and the comparison only read
    LeituraEscrita, // a run changes both databases
};

// The sentence that refuses the file to the user, naming the database's role ("ORIGEM",
// "DESTINO"), the file and the right that is missing; empty when the user has that right, or
// when the file system does not say that it is missing (a file that does not exist is the
// server's to report, as for any path).
std::string RecusaAcesso(const std::string& caminho, const std::string& papel,
                         TAcessoArquivo acesso);

// The longest database path the server takes, in bytes: it names each database in its
// monitoring tables, which the run reads, in a column of that size.
constexpr std::size_t LimiteCaminhoServidor = 255;

// The sentence that refuses a path longer than the server takes (its length, the limit and
// what to do), naming the database's role; empty for a path the server takes.
std::string RecusaCaminhoLongo(const std::string& caminho, const std::string& papel);
