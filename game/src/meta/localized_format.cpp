/*
 * Puts one value into a text looked up by localisation key. formatLocalized looks up the key's
 * text when a text table exists and hands it to substituteOne, which replaces only the first "%d"
 * or "%s".
 */
#include "meta/localized_format.h"

#include "ui/text_manager.h"

std::string substituteOne(const std::string& format, const std::string& value)
{
    // Stopping at the last character but one leaves a trailing '%' as it is. For example, "100%"
    // comes back unchanged.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        // "Level %s" with "3" gives "Level 3". A second marker stays in the text as written.
        if (format[i] == '%' && (format[i + 1] == 'd' || format[i + 1] == 's'))
            return format.substr(0, i) + value + format.substr(i + 2);
    }
    return format;
}

std::string formatLocalized(const std::string& key, const std::string& value)
{
    // Without a text table, the key itself is the format.
    std::string format = key;
    if (VQ::TextManager::exists())
        format = VQ::wideToAnsi(VQ::TextManager::instance()->text(key));
    return substituteOne(format, value);
}

std::string formatLocalized(const std::string& key, int value)
{
    // The number is turned into decimal text, so "%d" and "%s" take it alike.
    return formatLocalized(key, std::to_string(value));
}
