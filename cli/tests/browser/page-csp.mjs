// The page's content security policy, derived from brain.html itself so the
// hash of the inline theme script can never drift from the script.
// Run directly, it prints the policy (for the build or a comparison test).
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';

export const PAGE_PATH = new URL('../../web/brain.html', import.meta.url);
export const API_META_TAG = '<meta name="vl-api" content="" />';

/** The text of every inline script (a <script> without src), exactly as between its tags. */
export function inlineScripts(html) {
  return [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
}

export function scriptHashSource(scriptText) {
  return `'sha256-${createHash('sha256').update(scriptText, 'utf8').digest('base64')}'`;
}

export function pagePolicy(html) {
  const scripts = inlineScripts(html);
  if (scripts.length !== 1) throw new Error(`brain.html must hold exactly one inline script, found ${scripts.length}`);
  return [
    "default-src 'self'",
    `script-src 'self' ${scriptHashSource(scripts[0])}`,
    "style-src 'self'",
    "img-src 'self' data:",
    "connect-src 'self'",
    "font-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; ');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  console.log(pagePolicy(readFileSync(process.argv[2] ?? PAGE_PATH, 'utf8')));
}
