#include "setup/config_text.h"

// One line of the text, without its end of line ("\r" stays in `text`),
// and what the library makes of it.
struct config_line {
   std::string text;
   bool header = false;    // a "[section]" line; `section` is then its own
   std::string section;    // lower case, with its brackets
   std::string name;       // a key line's name in lower case, else empty
   bool open_end = false;  // the text's last line, without an end of line
};

static bool is_blank(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static std::string lower(std::string text)
{
   for (char &c : text)
      if (c >= 'A' && c <= 'Z')
         c = static_cast<char>(c - 'A' + 'a');
   return text;
}

// The line's first word as the library takes it: after the leading
// blanks, up to a blank, "=" or "#". "[name]" is a section header; any
// other word is a key; none (a blank or comment line) is neither.
static config_line classify(const std::string &text, const std::string &section)
{
   config_line line;
   line.text = text;
   line.section = section;
   size_t start = 0;
   while (start < text.size() && is_blank(text[start]))
      start++;
   size_t end = start;
   while (end < text.size() && !is_blank(text[end]) && text[end] != '=' && text[end] != '#')
      end++;
   std::string word = lower(text.substr(start, end - start));
   if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
      line.header = true;
      line.section = word;
   } else {
      line.name = word;
   }
   return line;
}

static std::vector<config_line> split_lines(const std::string &text)
{
   std::vector<config_line> lines;
   std::string section;
   size_t start = 0;
   while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
         end = text.size();
      lines.push_back(classify(text.substr(start, end - start), section));
      section = lines.back().section;
      start = end + 1;
   }
   return lines;
}

static bool is_key(const config_line &line)
{
   return !line.header && !line.name.empty();
}

// The key's line as the library writes it, ending like `like`.
static std::string key_text(const config_key &key, const std::string &like)
{
   std::string text = key.name + " = " + key.value;
   if (!like.empty() && like.back() == '\r')
      text += '\r';
   return text;
}

// Where a new key of that section goes: after the last key line of its
// first block, or after its header; npos when the section is missing.
static size_t insertion_point(const std::vector<config_line> &lines, const std::string &section)
{
   size_t header = 0;
   while (header < lines.size() && !(lines[header].header && lines[header].section == section))
      header++;
   if (header == lines.size())
      return std::string::npos;
   size_t point = header + 1;
   for (size_t i = header + 1; i < lines.size() && !lines[i].header; i++)
      if (is_key(lines[i]))
         point = i + 1;
   return point;
}

static bool ends_in_return(const std::string &text)
{
   return !text.empty() && text.back() == '\r';
}

// The section's header at the end of the text, after a blank line when the
// text ends in another kind of line.
static void append_section(std::vector<config_line> &lines, const config_key &key)
{
   std::string end = !lines.empty() && ends_in_return(lines.back().text) ? "\r" : "";
   if (!lines.empty() && lines.back().text.find_first_not_of(" \t\r\v\f") != std::string::npos)
      lines.push_back(classify(end, lines.back().section));
   lines.push_back(classify("[" + key.section + "]" + end, ""));
}

static void set_key(std::vector<config_line> &lines, const config_key &key)
{
   std::string section = "[" + lower(key.section) + "]";
   std::string name = lower(key.name);
   for (config_line &line : lines)
      if (is_key(line) && line.section == section && line.name == name) {
         line.text = key_text(key, line.text);
         return;
      }
   size_t point = insertion_point(lines, section);
   if (point == std::string::npos) {
      append_section(lines, key);
      point = lines.size();
   }
   config_line added = classify(key_text(key, lines[point - 1].text), section);
   lines.insert(lines.begin() + static_cast<long>(point), added);
}

std::string set_config_keys(const std::string &text, const std::vector<config_key> &keys)
{
   std::vector<config_line> lines = split_lines(text);
   // A text that ends without an end of line keeps it so, unless lines come
   // after its last one.
   if (!text.empty() && text.back() != '\n')
      lines.back().open_end = true;
   for (const config_key &key : keys)
      set_key(lines, key);
   std::string result;
   for (size_t i = 0; i < lines.size(); i++) {
      result += lines[i].text;
      if (!lines[i].open_end || i + 1 < lines.size())
         result += '\n';
   }
   return result;
}
