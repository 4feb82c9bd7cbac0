import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../framework/bridge';
import { installFakeHost } from '../foundation/testing';
import type { TabList } from './tabs/tabList';
import { runFileAction } from './windowBehaviours';

afterEach(() => setTransport(null));

describe('the Settings action', () => {
  it.each([
    ['file.settings', [{}]],
    ['file.settings-x', []],
  ])('%s asks the host for the settings window %j', (id, asked) => {
    const host = installFakeHost();
    const list = { activeModel: {} } as unknown as TabList;
    runFileAction(id, list, () => {});
    expect(host.calls.filter((c) => c.cmd === 'open_settings_window').map((c) => c.args)).toEqual(asked);
  });
});
