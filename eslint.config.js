// The linter for the pages (web/src) and the bundler's settings: the language's and TypeScript's
// rules for faults, and React's rules of hooks. No rule here is about layout or style.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/**', 'build*/**', 'node_modules/**', 'bench/**', 'e2e/**', 'scripts/**', 'packaging/**', 'eslint.config.js'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['web/src/**/*.{ts,tsx}', 'vite.config.ts'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // The compiler checks this (noUnusedLocals, noUnusedParameters in web/tsconfig.json).
      '@typescript-eslint/no-unused-vars': 'off',
      // Control characters are matched on purpose: in link targets, HTML attributes and escapes.
      'no-control-regex': 'off',
    },
  },
);
