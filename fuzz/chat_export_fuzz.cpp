// A chat export: the first byte picks the shape and whether the rest is a ZIP archive or the
// conversations document itself; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "chat_export/parse.hpp"
#include "chat_export/read.hpp"
#include "scratch_dir.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmora::chat_export::ChatShape;
  if (size == 0) return 0;
  const ChatShape shape = (data[0] & 1) != 0 ? ChatShape::Claude : ChatShape::ChatGpt;
  const bool zipped = (data[0] & 2) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (zipped) {
    const auto file = velmora::fuzz::scratch_dir() / "export.zip";
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto read = velmora::chat_export::read_conversations_json(file, 1 << 20);
    if (!read) return 0;
    bytes = std::move(*read);
  }
  (void)velmora::chat_export::parse(shape, bytes);
  return 0;
}
