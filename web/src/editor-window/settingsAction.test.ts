import { afterEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../framework/bridge';
import { installFakeHost } from '../foundation/testing';
import { dispatchAction } from './actions/dispatchAction';
import { dispatchContext } from './actions/useCommands';
import { windowActions } from './actions/windowActions';
import type { TabList } from './tabs/tabList';

afterEach(() => {
  setTransport(null);
  vi.restoreAllMocks();
});

describe('the Settings action', () => {
  it.each([
    ['file.settings', [{}]],
    ['file.settings-x', []],
  ])('%s asks the host for the settings window %j', (id, asked) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const host = installFakeHost();
    const list = { activeModel: {} } as unknown as TabList;
    const actions = windowActions(list, () => {}, () => {});
    dispatchAction(id, dispatchContext({ editor: null, preferences: null, updatePreferences: () => {}, actions, onError: () => {} }));
    expect(host.calls.filter((c) => c.cmd === 'open_settings_window').map((c) => c.args)).toEqual(asked);
  });
});
