#!/usr/bin/env python3
"""Writes a deterministic chat export for the import benchmark.

  gen_export.py OUT_DIR [SIZE_MIB (200)] [SHAPE (chatgpt)]

OUT_DIR/conversations.json is a ChatGPT-shaped document of about SIZE_MIB MiB (mapping trees with
a branch, system and hidden nodes, models, attachments); OUT_DIR/export.zip holds the same document
in a top-level folder. The same arguments always give the same bytes.
"""

import json
import os
import random
import sys
import zipfile

WORDS = (
    "the a to of and in is for that it with on this be as are we can trip plan budget hotel train "
    "museum dinner review draft letter summary code function error test build deploy question answer "
    "idea list table chart report meeting notes week month year today tomorrow later maybe sure"
).split()


def prose(r, words):
    return " ".join(r.choice(WORDS) for _ in range(words)) + "."


def conversation(r, n):
    mapping = {"root": {"id": "root", "parent": None, "children": [], "message": None}}
    parent = "root"
    t0 = 1_600_000_000 + n * 3_600
    for i in range(r.randint(6, 40)):
        key = f"n{n}-{i}"
        role = "user" if i % 2 == 0 else "assistant"
        metadata = {"model_slug": r.choice(["gpt-4o", "o3", "gpt-4o-mini"])} if role == "assistant" else {}
        if i == 0:
            role = "system"
        if i == 3:
            metadata["is_visually_hidden_from_conversation"] = True
        if r.random() < 0.05:
            metadata["attachments"] = [{"name": f"file-{n}-{i}.pdf"}]
        parts = [prose(r, r.randint(20, 900)) for _ in range(r.randint(1, 3))]
        mapping[key] = {
            "id": key,
            "parent": parent,
            "children": [],
            "message": {
                "id": f"msg-{n}-{i}",
                "author": {"role": role},
                "create_time": t0 + i * 7.5,
                "content": {"content_type": "text", "parts": parts},
                "metadata": metadata,
            },
        }
        mapping[parent]["children"].append(key)
        if i == 4:  # an abandoned branch beside the current one
            alt = f"{key}-alt"
            mapping[alt] = {"id": alt, "parent": parent, "children": [],
                            "message": {"id": alt, "author": {"role": "assistant"},
                                        "content": {"parts": [prose(r, 50)]}}}
            mapping[parent]["children"].append(alt)
        parent = key
    return {"conversation_id": f"conv-{n:06d}", "title": prose(r, 5), "create_time": t0,
            "update_time": t0 + 600, "mapping": mapping, "current_node": parent}


def main():
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "conversations.json")
    r = random.Random(7)
    target = size << 20
    written = 0
    with open(path, "w", encoding="utf-8") as f:
        f.write("[")
        n = 0
        while written < target:
            text = json.dumps(conversation(r, n), ensure_ascii=False)
            f.write(("," if n else "") + text)
            written += len(text) + 1
            n += 1
        f.write("]")
    with zipfile.ZipFile(os.path.join(out, "export.zip"), "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.write(path, "chat-export/conversations.json")


main()
