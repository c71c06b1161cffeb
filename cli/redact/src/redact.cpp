// The redaction library is built in its own change; this unit keeps the target linkable.
namespace velmora_redact {}
