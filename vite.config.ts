import { resolve } from 'node:path';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';
import { contentSecurityPolicy } from './web/src/framework/contentSecurityPolicy';

const web = resolve(import.meta.dirname, 'web');

type ModuleInfo = { importedIds: readonly string[] };
type ChunkingContext = { getModuleInfo: (id: string) => ModuleInfo | null };

/** The modules an entry imports, directly or through others, without following dynamic imports. */
function staticClosure(entry: string, ctx: ChunkingContext): Set<string> {
  const seen = new Set<string>();
  const todo = [entry];
  while (todo.length) {
    const id = todo.pop()!;
    if (seen.has(id)) continue;
    seen.add(id);
    todo.push(...(ctx.getModuleInfo(id)?.importedIds ?? []));
  }
  return seen;
}

let closures: { editorWindow: Set<string>; settings: Set<string>; dragGhost: Set<string> } | null = null;
/**
 * The editor window's first script is as few files as can be: every module its entry needs before
 * the first paint goes into one chunk, whatever else also imports it later, save those the other
 * pages need too, which go into chunks shared with them (the drag ghost's, then the settings
 * window's). Each part loaded on demand gets a chunk of what only it needs.
 */
function firstScriptOfTheEditorWindow(id: string, ctx: ChunkingContext): string | null {
  closures ??= {
    editorWindow: staticClosure(resolve(web, 'src/editor-window/main.tsx'), ctx),
    settings: staticClosure(resolve(web, 'src/settings/main.tsx'), ctx),
    dragGhost: staticClosure(resolve(web, 'src/drag-ghost/main.tsx'), ctx),
  };
  if (!closures.editorWindow.has(id)) return null;
  if (closures.dragGhost.has(id)) return 'pages-shared';
  return closures.settings.has(id) ? 'settings-shared' : 'editor-window';
}

export default defineConfig({
  root: web,
  base: '/',
  plugins: [
    react(),
    {
      // Every built page carries its content security policy ahead of anything it loads (not the
      // development server, whose page runs an inline script).
      name: 'lq-content-security-policy',
      apply: 'build',
      transformIndexHtml: () => [
        { tag: 'meta', attrs: { 'http-equiv': 'Content-Security-Policy', content: contentSecurityPolicy() }, injectTo: 'head-prepend' },
      ],
    },
  ],
  build: {
    outDir: resolve(import.meta.dirname, 'dist'),
    emptyOutDir: true,
    target: 'es2022',
    // WebKit preloads modules itself.
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        index: resolve(web, 'index.html'),
        settings: resolve(web, 'settings.html'),
        'drag-ghost': resolve(web, 'drag-ghost.html'),
      },
      output: {
        codeSplitting: {
          groups: [{ name: firstScriptOfTheEditorWindow, debugName: 'editor window first script', includeDependenciesRecursively: false }],
        },
      },
    },
  },
  test: {
    root: import.meta.dirname,
    environment: 'jsdom',
    include: ['web/src/**/*.test.{ts,tsx}'],
    setupFiles: ['web/src/testSetup.ts'],
    // Tests that mount a whole editor window take under a second alone but several on a busy machine.
    testTimeout: 20000,
  },
});
