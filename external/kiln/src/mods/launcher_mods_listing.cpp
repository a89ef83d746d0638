// Which features and packages of the mod provider the player may see, the
// "file:" URL of a resource folder for the Files section's Open folder
// button, and the guard on the links packages supply.
#include <SDL.h>

#include <cctype>
#include <cstring>
#include <exception>
#include <system_error>

#include "launcher_mods_ui.h"

namespace fs = std::filesystem;

namespace {

// The path's UTF-8 bytes are copied one by one into a plain string, so the result does not depend
// on the system's narrow character encoding.
std::string utf8_of(const fs::path &p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

bool has_feature_surface(const RecompLauncherCModProvider *provider) {
    return provider && provider->feature_count && provider->get_feature;
}

// Tests put their own opener here; null means SDL's.
int (*s_url_opener)(const char *url) = nullptr;

} // namespace

extern "C" int launcher_mod_feature_concealed(const RecompLauncherCModProvider *provider,
                                              const RecompLauncherCModFeature *feature) {
    // Both the feature's hidden mark and the provider's conceal setting are needed; a null feature
    // or provider counts as not concealed.
    return feature && feature->hidden && provider && provider->conceal_hidden_features ? 1 : 0;
}

extern "C" int launcher_mod_feature_listed(const RecompLauncherCModProvider *provider,
                                           const RecompLauncherCModFeature *feature) {
    if (!feature) return 0;
    if (!feature->hidden) return 1;
    // A hidden feature that is not concealed is still listed once it is enabled: conceal off with
    // enabled gives 1, conceal off with disabled gives 0, conceal on gives 0 either way.
    return !launcher_mod_feature_concealed(provider, feature) && feature->enabled ? 1 : 0;
}

extern "C" int launcher_mod_package_listed(const RecompLauncherCModProvider *provider,
                                           const char *package_id) {
    // Without the means to judge, the package stays visible.
    if (!has_feature_surface(provider) || !package_id || !provider->conceal_hidden_features)
        return 1;
    bool concealed = false;
    const int n = provider->feature_count(provider->context);
    for (int i = 0; i < n; ++i) {
        RecompLauncherCModFeature feature{};
        if (!provider->get_feature(provider->context, i, &feature)) continue;
        if (std::strcmp(feature.package_id, package_id) != 0) continue;
        // One feature that is not concealed is enough to keep the whole package, so the scan can
        // stop here.
        if (!launcher_mod_feature_concealed(provider, &feature)) return 1;
        concealed = true;
    }
    // A package with no features of its own is listed: two features, both concealed, give 0, but
    // none at all gives 1.
    return concealed ? 0 : 1;
}

extern "C" int launcher_mod_listed_feature_count(const RecompLauncherCModProvider *provider) {
    if (!has_feature_surface(provider)) return 0;
    int listed = 0;
    const int n = provider->feature_count(provider->context);
    for (int i = 0; i < n; ++i) {
        RecompLauncherCModFeature feature{};
        if (provider->get_feature(provider->context, i, &feature) &&
            launcher_mod_feature_listed(provider, &feature))
            ++listed;
    }
    return listed;
}

bool launcher_directory_url(const char *path, std::string &url, std::string &error) {
    url.clear();
    error.clear();
    if (!path || !path[0]) {
        error = "No folder selected.";
        return false;
    }
    try {
        std::error_code ec;
        // Reading the bytes as char8_t makes the path decode as UTF-8 on Windows too, where a
        // plain char path would use the code page.
        const fs::path absolute =
            fs::absolute(fs::path(std::u8string(reinterpret_cast<const char8_t *>(path))), ec);
        if (!ec) {
            std::error_code folder_ec;
            const bool folder = fs::is_directory(absolute, folder_ec);
            if (!folder_ec && folder) {
                url = launcher_directory_path_url(absolute);
                return true;
            }
            // A clear code here means the check ran but found no directory, which picks the fixed
            // sentence below.
            ec = folder_ec;
        }
        error = ec ? ec.message() : "The selected folder does not exist.";
        return false;
    } catch (const std::exception &e) {
        url.clear();
        error = std::string("Invalid folder path: ") + e.what();
        return false;
    }
}

std::string launcher_directory_path_url(const fs::path &p) {
    std::string s = utf8_of(p.lexically_normal());
    for (char &c : s)
        if (c == '\\') c = '/';
    // A network path keeps both of its leading separators, which the
    // normal form may fold into one.
    const std::string raw = utf8_of(p);
    const auto sep = [](char c) { return c == '/' || c == '\\'; };
    // If "//server/share" was folded to "/server/share", one slash is put back; if no slash is
    // left in front, two are.
    if (raw.size() >= 2 && sep(raw[0]) && sep(raw[1]) && s.rfind("//", 0) != 0)
        s = (s.rfind("/", 0) == 0 ? "/" : "//") + s;
    std::string url;
    if (s.rfind("//", 0) == 0)
        url = "file:";
    else if (s.empty() || s[0] != '/')
        url = "file:///";
    else
        url = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool plain = std::isalnum(c) && c < 0x80;
        // The colon of a drive such as "C:/" stays readable; other colons are escaped.
        const bool drive = c == ':' && i == 1 && s.size() > 2 && s[2] == '/';
        if (plain || c == '-' || c == '_' || c == '.' || c == '~' || c == '/' || drive) {
            url += char(c);
        } else {
            url += '%';
            // The high half of the byte comes first, so a space (0x20) becomes "%20".
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

bool mod_link_openable(const char *url) {
    if (!url) return false;
    // The scheme must be given in lower case, since just the URL's side is folded. The test for
    // the terminator stops a short URL from being read past its end.
    const auto starts = [url](const char *scheme) {
        const size_t n = std::strlen(scheme);
        for (size_t i = 0; i < n; ++i)
            if (!url[i] || std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The scheme is not checked here; draw_mod_link asks mod_link_openable before it calls this.
int mod_open_url(const char *url) {
    if (s_url_opener) return s_url_opener(url);
    return SDL_OpenURL(url);
}

void mod_set_url_opener(int (*opener)(const char *url)) {
    s_url_opener = opener;
}

namespace launcher_mods_detail {
void reset_listing() {
    s_url_opener = nullptr;
}
} // namespace launcher_mods_detail
