import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { defaultPreferences } from './defaultPreferences';

describe('the default preferences', () => {
  it('are the record the host writes for its defaults, key for key and in order', () => {
    const hostDefaults = JSON.parse(readFileSync(join(import.meta.dirname, '../../../tests/stores/default_preferences.json'), 'utf8'));
    expect(Object.keys(defaultPreferences)).toEqual(Object.keys(hostDefaults));
    expect(defaultPreferences).toEqual(hostDefaults);
  });
});
