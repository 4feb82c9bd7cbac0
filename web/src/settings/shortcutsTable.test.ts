// The Shortcuts section's list against the action table (actions/actions.json):
// the keys it shows are the accelerators of the actions each row names.
import { expect, it } from 'vitest';
import table from '../../../actions/actions.json';
import en from '../../../i18n/en.json';
import { shortcutList } from './shortcuts';

const accelerators = new Map(table.actions.map((a) => [a.id, a.accelerator]));

it('lists the action table rows with their accelerators, labelled from the catalog', () => {
  const expected = table.shortcutsList.map((row) => ({
    actionKey: row.label.replace('settings.shortcuts.', ''),
    shortcut:
      row.keys ?? row.actions.map((id) => accelerators.get(id)!.replace('CmdOrCtrl', 'Ctrl')).join(' / '),
  }));
  expect(shortcutList(false)).toEqual(expected);
  for (const row of table.shortcutsList) {
    const [, , key] = row.label.split('.');
    expect(en.settings.shortcuts, row.label).toHaveProperty(key);
  }
});
