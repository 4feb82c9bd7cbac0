import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const page = (name: string) => {
  const doc = new DOMParser().parseFromString(readFileSync(resolve(import.meta.dirname, '../..', name), 'utf8'), 'text/html');
  return {
    lang: doc.documentElement.lang,
    charset: doc.querySelector('meta[charset]')?.getAttribute('charset'),
    viewport: doc.querySelector('meta[name=viewport]')?.getAttribute('content') ?? null,
    title: doc.title,
    body: [...doc.body.children].filter((e) => e.tagName !== 'SCRIPT').map((e) => `${e.tagName}#${e.id}:${e.childNodes.length}`),
    script: doc.querySelector('script[type=module]')?.getAttribute('src'),
  };
};

describe('page shells', () => {
  it.each([
    ['index.html', 'LumenQuill', 'width=device-width, initial-scale=1.0', '/src/editor-window/main.tsx'],
    ['settings.html', 'LumenQuill Settings', 'width=device-width, initial-scale=1.0', '/src/settings/main.tsx'],
    ['drag-ghost.html', 'LumenQuill', null, '/src/drag-ghost/main.tsx'],
  ])('%s', (name, title, viewport, script) => {
    expect(page(name)).toEqual({ lang: 'en', charset: 'UTF-8', viewport, title, body: ['DIV#root:0'], script });
  });
});
