// Fails when a capturing lambda or a braced aggregate stands inside a co_await
// expression: GCC 12 destroys such temporaries twice (heap corruption). Name
// it first: `auto job = [..] {..}; co_await async::run(std::move(job));`
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// Blanks comments and string/char literals, keeping line breaks.
static std::string strip(const std::string& s) {
    // Starts as a copy and has characters overwritten in place, so every position in the result is
    // the same position in the source.
    std::string out = s;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') out[i++] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            while (i < s.size() && s.compare(i, 2, "*/") != 0) { if (s[i] != '\n') out[i] = ' '; ++i; }
            // Blanks both characters of the closing mark and steps onto the second, so that its
            // slash is not read as the start of something new.
            if (i < s.size()) out[i] = out[i + 1] = ' ', ++i;
        } else if (s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"') {
            // A raw string ends at its own delimiter: one opened with R"ab( is closed by )ab".
            // Quotes, backslashes and slashes in between mean nothing, so this branch has to come
            // before the one for plain quotes.
            size_t open = s.find('(', i);
            std::string delim = ")" + s.substr(i + 2, open - i - 2) + "\"";
            size_t close = s.find(delim, open);
            // Without a closing delimiter everything up to the end of the text is blanked.
            if (close == std::string::npos) close = s.size();
            for (size_t k = i; k < close + delim.size() && k < s.size(); ++k) if (s[k] != '\n') out[k] = ' ';
            i = close + delim.size() - 1;
        } else if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i];
            // An apostrophe after a hexadecimal digit separates digits. Taken as a quote, it would
            // blank the code up to the next apostrophe.
            if (q == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))) continue;  // 1'000
            size_t k = i + 1;
            // A backslash also skips the character after it, so an escaped quote does not end the
            // literal.
            while (k < s.size() && s[k] != q) { if (s[k] == '\\') ++k; ++k; }
            for (size_t m = i; m <= k && m < s.size(); ++m) out[m] = ' ';
            i = k;
        }
    }
    return out;
}

// Tells whether the bracket at i opens a lambda with captures, judging by what stands before it
// and after its closing bracket: run([x] { passes, v[i] does not.
static bool lambdaAt(const std::string& s, size_t i) {
    // '[' not preceded by an operand (that would be a subscript) ...
    size_t p = i;
    while (p > 0 && std::isspace(static_cast<unsigned char>(s[p - 1]))) --p;
    if (p > 0) {
        // A name, a number or a closing bracket just before means that something is being indexed.
        const char c = s[p - 1];
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ')' || c == ']') return false;
    }
    // ... whose closing ']' is followed by '(' , '{' or "mutable". A lambda
    // without captures has nothing to destroy twice.
    size_t close = i + 1;
    while (close < s.size() && std::isspace(static_cast<unsigned char>(s[close]))) ++close;
    if (close < s.size() && s[close] == ']') return false;
    // Counts nested brackets, so that in [x = v[0]] the depth goes 1, 2, 1, 0 and the search stops
    // at the outer one.
    int depth = 0;
    size_t k = i;
    for (; k < s.size(); ++k) {
        if (s[k] == '[') ++depth;
        if (s[k] == ']' && --depth == 0) break;
    }
    ++k;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    return k < s.size() && (s[k] == '(' || s[k] == '{' || s.compare(k, 7, "mutable") == 0);
}

// An aggregate built with braces inside co_await is destroyed twice as well:
// '{' right after a type name, '(' or ','.
static bool bracedInit(const std::string& s, size_t i) {
    // p ends up just past the last character before the brace that is not a space.
    size_t p = i;
    while (p > 0 && std::isspace(static_cast<unsigned char>(s[p - 1]))) --p;
    if (p == 0) return false;
    const char c = s[p - 1];
    // Covers f({1, 2}), f(a, {1}) and std::vector<int>{1}.
    if (c == '(' || c == ',' || c == '>') return true;
    // After other signs, such as the closing parenthesis of a parameter list, the brace is taken
    // to open a body.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    size_t w = p;
    while (w > 0 && (std::isalnum(static_cast<unsigned char>(s[w - 1])) || s[w - 1] == '_')) --w;
    // The whole word before the brace decides: Point{1, 2} counts as an initialiser, while words
    // like mutable or else come before a body or block.
    const std::string word = s.substr(w, p - w);
    return word != "mutable" && word != "noexcept" && word != "const" && word != "else" && word != "try" && word != "do";
}

// Walks every folder given as an argument, follows each co_await to the end of its expression and
// returns 1 if anything was reported, so the run fails as a test.
int main(int argc, char** argv) {
    int bad = 0;
    for (int a = 1; a < argc; ++a) {
        for (const auto& entry : fs::recursive_directory_iterator(argv[a])) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream buf;
            buf << in.rdbuf();
            const std::string s = strip(buf.str());
            for (size_t pos = s.find("co_await"); pos != std::string::npos; pos = s.find("co_await", pos + 8)) {
                int depth = 0;
                for (size_t i = pos + 8; i < s.size(); ++i) {
                    const char c = s[i];
                    // Counts what was opened since the co_await. In f(co_await g()) the depth goes
                    // 1, 0, -1, and falling below zero means that the surrounding call has closed
                    // and the expression is over. A semicolon ends it only at depth 0, since
                    // inside braces it belongs to a nested body.
                    if (c == '(' || c == '{') ++depth;
                    if (c == ')' || c == '}') { if (--depth < 0) break; }
                    if (c == ';' && depth == 0) break;
                    if (c == '[') {
                        // A lambda without captures is harmless: skip it whole.
                        size_t close = i + 1;
                        while (close < s.size() && std::isspace(static_cast<unsigned char>(s[close]))) ++close;
                        if (close < s.size() && s[close] == ']') {
                            // Jumps from the empty capture list to the brace that closes the body,
                            // moving i itself. Both braces of the body are passed over, so depth
                            // stays right when the scan goes on.
                            size_t b = s.find('{', close);
                            if (b == std::string::npos) break;
                            int d = 0;
                            for (i = b; i < s.size(); ++i) {
                                if (s[i] == '{') ++d;
                                if (s[i] == '}' && --d == 0) break;
                            }
                            continue;
                        }
                    }
                    const char* what = nullptr;
                    if (c == '[' && lambdaAt(s, i)) what = "lambda";
                    if (c == '{' && bracedInit(s, i)) what = "braced initialiser";
                    if (what) {
                        // Reports the line of the co_await, not that of the brace or bracket,
                        // which may stand further down.
                        const long line = std::count(s.begin(), s.begin() + static_cast<long>(pos), '\n') + 1;
                        std::cerr << entry.path().string() << ":" << line << ": " << what
                                  << " inside a co_await expression; name it first\n";
                        ++bad;
                        // One report for each co_await is enough; a further one inside the same
                        // expression is found by the outer loop and scanned by itself.
                        break;
                    }
                }
            }
        }
    }
    std::cout << (bad ? "temporaries-in-co_await: " + std::to_string(bad) + " found\n" : "no lambda or braced temporary inside co_await\n");
    return bad ? 1 : 0;
}
