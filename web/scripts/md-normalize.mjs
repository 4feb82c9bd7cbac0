// Prints the Markdown that opening standard input and saving it would write.
// Usage: npm --prefix web run --silent md-normalize < in.md
import { withPageModules } from './pageModules.mjs';

const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
const raw = Buffer.concat(chunks).toString('utf8');
// Saving keeps the file's line endings and its final line break.
const eol = raw.includes('\r\n') ? '\r\n' : '\n';
const finalNewline = /\n$/.test(raw);
const input = raw.replace(/\r\n?/g, '\n');

await withPageModules(['/src/editor/markdown/normalizeMarkdown.ts'], ({ normalizeMarkdown }) => {
  const markdown = normalizeMarkdown(input);
  process.stdout.write((markdown + (finalNewline && markdown ? '\n' : '')).replace(/\n/g, eol));
});
